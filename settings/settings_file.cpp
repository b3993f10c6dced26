#include "settings/settings_file.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <variant>

#include "core/util/text.hpp"
#include "settings/settings_keys.hpp"
#include "settings/settings_rules.hpp"

namespace telvor {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

QString sectionName() {
    return QString::fromLatin1(SettingsSection.data(), SettingsSection.size());
}

QString keyName(const SettingKey& key) {
    return QString::fromLatin1(key.name.data(), static_cast<qsizetype>(key.name.size()));
}

// QSettings splits an unquoted value at commas; a number written with a
// decimal comma comes back as a list and is joined again.
std::string valueText(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',').toStdString();
    return v.toString().toStdString();
}

bool readBoolean(const std::string& text, bool& value) {
    const std::string t = toLower(trimmed(text));
    if (t == "1" || t == "true")
        value = true;
    else if (t == "0" || t == "false")
        value = false;
    else
        return false;
    return true;
}

void readKey(const SettingKey& key, const std::string& text, Settings& s) {
    std::visit(Overloaded{
                   [&](int* p) { takeInteger(text, key.range, *p); },
                   [&](double* p) { takeNumber(text, key.range, *p); },
                   [&](bool* p) { readBoolean(text, *p); },
                   [&](std::string* p) { *p = text; },
               },
               key.field(s));
}

QString writtenText(const SettingKey& key, Settings& s) {
    return std::visit(
        Overloaded{
            [](int* p) { return QString::number(*p); },
            // Shortest text that reads back to the same double.
            [](double* p) { return QString::number(*p, 'g', QLocale::FloatingPointShortest); },
            [](bool* p) { return QString(*p ? "1" : "0"); },
            [](std::string* p) { return QString::fromStdString(*p); },
        },
        key.field(s));
}

// Rules that tie several keys together, applied after every key is read.
void keepConsistent(Settings& s) {
    const Settings defaults;
    for (std::size_t row = 0; row < s.defaults.size(); ++row) {
        LayerDefaults& d = s.defaults[row];
        if (!validLimitPair(d.min, d.max, AbsoluteLimits[row])) {
            d.min = defaults.defaults[row].min;
            d.max = defaults.defaults[row].max;
        }
    }
    if (!validDepthResolution(s.depthResolution)) s.depthResolution = defaults.depthResolution;
    if (trimmed(s.fontName).empty()) s.fontName = defaults.fontName;
}

IoResult failure(const QString& why) {
    return IoResult::failure(why.toStdString());
}

}  // namespace

QString settingsFilePath() {
    const QString named = qEnvironmentVariable(SettingsPathVariable);
    if (!named.isEmpty()) return named;
    if (QCoreApplication::instance()) {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        if (!exe.fileName().isEmpty() && QFileInfo(exe.absolutePath()).isWritable())
            return exe.absoluteDir().filePath(exe.completeBaseName() + ".in");
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return folder.isEmpty() ? QStringLiteral("telvor1d.in") : QDir(folder).filePath("telvor1d.in");
}

Settings loadSettings(const QString& fileName) {
    Settings s;
    if (!QFileInfo(fileName).isFile()) return s;
    QSettings ini(fileName, QSettings::IniFormat);
    ini.beginGroup(sectionName());
    for (const SettingKey& key : settingKeys()) {
        const QVariant v = ini.value(keyName(key));
        if (v.isValid()) readKey(key, valueText(v), s);
    }
    ini.endGroup();
    keepConsistent(s);
    return s;
}

Settings loadSettings() {
    return loadSettings(settingsFilePath());
}

IoResult saveSettings(const Settings& settings, const QString& fileName) {
    const QFileInfo target(fileName);
    if (target.isDir()) return failure(fileName + " is a folder");
    if (!QDir().mkpath(target.absolutePath()))
        return failure("cannot create the folder " + target.absolutePath());

    // QSettings rewrites its file by itself, so it works on a scratch copy and
    // the target is replaced in one step at the end. The copy carries the
    // file's other sections over.
    QTemporaryDir scratch;
    if (!scratch.isValid()) return failure("cannot create a temporary folder");
    const QString work = scratch.filePath("settings.in");
    if (target.exists()) {
        if (!QFile::copy(fileName, work)) return failure("cannot read " + fileName);
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        QSettings ini(work, QSettings::IniFormat);
        ini.beginGroup(sectionName());
        Settings copy = settings;  // the key table reaches fields through a mutable record
        for (const SettingKey& key : settingKeys())
            ini.setValue(keyName(key), writtenText(key, copy));
        ini.endGroup();
        ini.sync();
        if (ini.status() == QSettings::AccessError) return failure("cannot write " + fileName);
    }

    QFile in(work);
    if (!in.open(QIODevice::ReadOnly)) return failure("cannot write " + fileName);
    const QByteArray content = in.readAll();
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        return failure("cannot write " + fileName + ": " + out.errorString());
    return {};
}

IoResult saveSettings(const Settings& settings) {
    return saveSettings(settings, settingsFilePath());
}

}  // namespace telvor
