// Settings record: see settings.hpp
