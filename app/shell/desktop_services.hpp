#pragma once
// What the shell starts outside itself: the user's text editor, the user
// guide, the update check. Programs are started with argument lists, never
// through a shell.

#include <functional>
#include <optional>

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

namespace telvor::app {

struct ExternalProgram {
    QString program;
    QStringList arguments;
};

// The text editor for `fileName`: $VISUAL, then $EDITOR (each split into a
// program and its arguments), then the first common desktop editor on the
// path. Empty when none is found.
std::optional<ExternalProgram> findTextEditor(const QString& fileName);

// The user guide: installed beside the program's share folder, or in the
// source tree of a build that was not installed. Empty when missing.
QString userGuideFile();

// Writes the guide as HTML into the user's cache folder and returns that
// file, or an empty string when it cannot.
QString userGuideAsHtml(const QString& markdownFile);

// Whether an update archive dated `archive` is newer than the program dated
// `program`: dates compared as year * 360 + month * 30 + day.
bool isNewerRelease(const QDate& archive, const QDate& program);

// Asks `address` (https only) for the date of the update archive with a HEAD
// request that bypasses caches. `done` gets the archive's last-modified date,
// or an invalid date when there is no answer or no date.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(QObject* parent = nullptr);
    void ask(const QUrl& address, std::function<void(QDate)> done);

private:
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace telvor::app
