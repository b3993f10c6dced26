/*
 * Fills the section views' prompt set with Qt dialogs and adds two checks on save names.
 * dialogPrompts binds each prompt to `parent`, and each dialog returns only when it is answered or
 * cancelled. checkWritableTarget refuses only a file that already exists; a new name always
 * passes. withSuffix keeps a name whose suffix is the default extension or one of `allowed`, and
 * appends the default to any other.
 */
#include "app/sections/section_prompts.hpp"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <unistd.h>

namespace telvor::app {

SectionPrompts dialogPrompts(QWidget* parent) {
    SectionPrompts p;
    p.askText = [parent](const QString& caption, const QString& prompt, const QString& value) -> std::optional<QString> {
        bool ok = false;
        const QString s = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
        // A cancelled input box gives no answer at all, so an empty string typed and confirmed
        // still comes back as an answer.
        if (!ok) return std::nullopt;
        return s;
    };
    p.askSaveName = [parent](const QString& caption, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    p.askOpenName = [parent](const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    p.warn = [parent](const QString& title, const QString& text) { QMessageBox::warning(parent, title, text); };
    return p;
}

IoResult checkWritableTarget(const QString& fileName) {
    const QFileInfo info(fileName);
    // The owner's bits, as the administrator may write anything.
    const QFileDevice::Permission bit = info.ownerId() == ::geteuid() ? QFileDevice::WriteOwner : QFileDevice::WriteUser;
    if (info.exists() && !(info.permissions() & bit))
        return IoResult::failure("cannot write '" + fileName.toStdString() + "': the file is read-only");
    return {};
}

QString withSuffix(const QString& name, const QString& extension, const QStringList& allowed) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    // The suffix is lower-cased first. With allowed {"svg","png","bmp"}, "map.PNG" stays as it is,
    // "map" becomes "map.svg" and "map.txt" becomes "map.txt.svg".
    if (!suffix.isEmpty() && (allowed.contains(suffix) || ("." + suffix) == extension)) return name;
    return name + extension;
}

}  // namespace telvor::app
