/*
 * Creates a randomly named folder under the system temp directory and deletes it with everything
 * inside when the object ends. Deletion errors are ignored. write stores text in binary mode and
 * returns the file's full path; read returns a whole file, or empty text when the file cannot be
 * opened.
 */
#pragma once
// A folder that lives as long as the test, with helpers to write and read files.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace telvor::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("telvor-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is disabled, so two objects can never delete the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ / name, std::ios::binary) << content;
        return file(name);
    }
    static std::string read(const std::string& fileName) {
        std::ifstream in(fileName, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace telvor::test
