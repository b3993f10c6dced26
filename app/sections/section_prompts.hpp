#pragma once
// The questions a section view asks (numbers, file names) and its warnings,
// replaceable so tests answer them without dialogs.

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "core/util/file_io.hpp"

class QWidget;

namespace telvor::app {

struct SectionPrompts {
    // Caption, prompt, default → the answer, or none when cancelled.
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> askText;
    // Caption, filter → a file name, empty when cancelled.
    std::function<QString(const QString&, const QString&)> askSaveName;
    std::function<QString(const QString&, const QString&)> askOpenName;
    std::function<void(const QString&, const QString&)> warn;
};

// Input boxes, file dialogs and message boxes over `parent`.
SectionPrompts dialogPrompts(QWidget* parent);

// Refuses a target that exists and is marked read-only: the atomic writers
// rename over it, which the folder allows even when the file says no.
IoResult checkWritableTarget(const QString& fileName);

// `name` with `extension` (".dat") when it has no suffix of its own among `allowed`.
QString withSuffix(const QString& name, const QString& extension, const QStringList& allowed = {});

}  // namespace telvor::app
