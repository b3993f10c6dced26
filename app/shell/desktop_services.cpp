/*
 * Finds a text editor from the environment or from a list of desktop editors, locates the user
 * guide and turns it into HTML in the cache folder, compares release dates, and asks a web address
 * for the date of the update archive. The editor lookup returns a program path and an argument
 * list for the caller to start. The update check is asynchronous: UpdateCheck owns its network
 * manager, and each ask ends by calling its callback with a date or an invalid date.
 */
#include "app/shell/desktop_services.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>

namespace telvor::app {

std::optional<ExternalProgram> findTextEditor(const QString& fileName) {
    // Each variable is split like a command line. Its first word must be found on the path, and
    // the rest is kept as arguments ahead of the file name. An unset variable or a program that
    // cannot be found falls through to the next source.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        QStringList words = QProcess::splitCommand(qEnvironmentVariable(variable));
        if (words.isEmpty()) continue;
        const QString program = QStandardPaths::findExecutable(words.takeFirst());
        if (program.isEmpty()) continue;
        return ExternalProgram{program, words << fileName};
    }
    // The fallback is the first of these names found on the path, started with the file name
    // alone.
    for (const char* name : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma",
                             "featherpad", "leafpad"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) return ExternalProgram{program, {fileName}};
    }
    return std::nullopt;
}

QString userGuideFile() {
    const QDir bin(QCoreApplication::applicationDirPath());
    // The order sets priority: the installed share folder relative to the binary, then the source
    // tree when TELVOR_SOURCE_DIR is defined, then the folder of the binary. The first existing
    // file is returned as a canonical path.
    const QStringList candidates{bin.filePath("../share/doc/telvor1d/user-guide.md"),
#ifdef TELVOR_SOURCE_DIR
                                 QStringLiteral(TELVOR_SOURCE_DIR "/docs/user-guide.md"),
#endif
                                 bin.filePath("user-guide.md")};
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile()) return QFileInfo(c).canonicalFilePath();
    return {};
}

QString userGuideAsHtml(const QString& markdownFile) {
    QFile in(markdownFile);
    if (!in.open(QIODevice::ReadOnly)) return {};
    QTextDocument doc;
    doc.setMarkdown(QString::fromUtf8(in.readAll()));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
    const QString target = QDir(folder).filePath("user-guide.html");
    // QSaveFile replaces user-guide.html only on commit, so a failed write leaves any earlier copy
    // whole and returns an empty string.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(doc.toHtml().toUtf8());
    return out.commit() ? target : QString();
}

bool isNewerRelease(const QDate& archive, const QDate& program) {
    // Each month counts as 30 days and each year as 360. So in the same year, month 3 day 1 scores
    // 91 against 88 for month 2 day 28. An invalid date on either side means not newer.
    auto days = [](const QDate& d) { return d.year() * 360 + d.month() * 30 + d.day(); };
    return archive.isValid() && program.isValid() && days(archive) > days(program);
}

UpdateCheck::UpdateCheck(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

void UpdateCheck::ask(const QUrl& address, std::function<void(QDate)> done) {
    // Any other scheme answers at once, before any request is made, with an invalid date.
    if (address.scheme() != QLatin1String("https")) {
        done({});
        return;
    }
    QNetworkRequest request(address);
    // Both the Qt cache control and the Cache-Control header ask for a fresh answer. The transfer
    // is abandoned after 15000 ms.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Telvor1d update check"));
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->head(request);
    // The reply is deleted later, not at once, because it is still emitting finished. A failed
    // request or a missing Last-Modified header leaves the date invalid.
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)]() {
        reply->deleteLater();
        QDate date;
        if (reply->error() == QNetworkReply::NoError) {
            const QDateTime modified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
            if (modified.isValid()) date = modified.toLocalTime().date();
        }
        done(date);
    });
}

}  // namespace telvor::app
