/*
 * Reads and writes the settings record as one section of an INI file through QSettings, driven by
 * the settingKeys table, whose entries reach each field through a typed pointer. Loading reads
 * each present key, keeps the built-in value and warns when text does not parse, then applies
 * rules that tie keys together. When warnings are wanted, a raw scan of the lines finds malformed
 * lines, a missing section and each key's line. Saving writes every key into a scratch copy of the
 * file, so other sections survive, then replaces the target through QSaveFile. settingsFilePath
 * picks the file.
 */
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
#include <cmath>
#include <functional>
#include <map>
#include <variant>

#include "core/util/text.hpp"
#include "settings/settings_keys.hpp"
#include "settings/settings_rules.hpp"

namespace telvor {

namespace {

// Joins several lambdas into one visitor for std::visit over a key's field pointer.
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
    // Case and surrounding spaces are ignored, so " TRUE " reads as true; any other text fails and
    // leaves the value unchanged.
    const std::string t = toLower(trimmed(text));
    if (t == "1" || t == "true")
        value = true;
    else if (t == "0" || t == "false")
        value = false;
    else
        return false;
    return true;
}

// False when the text is not valid for the key; the setting keeps its value.
bool readKey(const SettingKey& key, const std::string& text, Settings& s) {
    // Integers and numbers are checked against the key's range; string fields take the text as it
    // is and never fail.
    return std::visit(Overloaded{
                          [&](int* p) { return takeInteger(text, key.range, *p); },
                          [&](double* p) { return takeNumber(text, key.range, *p); },
                          [&](bool* p) { return readBoolean(text, *p); },
                          [&](std::string* p) {
                              *p = text;
                              return true;
                          },
                      },
                      key.field(s));
}

std::string numberText(double v) {
    // Shortest text that reads back to the same double, so 0.1 prints as "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest).toStdString();
}

std::string rangeText(ValueRange r) {
    // An infinite bound counts as none. A low of 0 with an infinite high gives " from 0"; two
    // infinite bounds give no text.
    const bool low = std::isfinite(r.low), high = std::isfinite(r.high);
    if (low && high) return " from " + numberText(r.low) + " to " + numberText(r.high);
    if (low) return " from " + numberText(r.low);
    if (high) return " up to " + numberText(r.high);
    return {};
}

// What a key accepts, for a warning.
std::string acceptedText(const SettingKey& key, Settings& s) {
    return std::visit(Overloaded{
                          [&](int*) { return "a whole number" + rangeText(key.range); },
                          [&](double*) { return "a number" + rangeText(key.range); },
                          [](bool*) { return std::string("0 or 1"); },
                          [](std::string*) { return std::string("text"); },
                      },
                      key.field(s));
}

// The field's current text, quoted in a warning as the value kept.
std::string currentText(const SettingKey& key, Settings& s) {
    return std::visit(Overloaded{
                          [](int* p) { return std::to_string(*p); },
                          [](double* p) { return numberText(*p); },
                          [](bool* p) { return std::string(*p ? "1" : "0"); },
                          [](std::string* p) { return *p; },
                      },
                      key.field(s));
}

// The lines of the file as an INI reader sees them: which lines are not
// "key=value" lines, whether our section is there, and the line of each of
// its keys.
struct IniLayout {
    // 1-based numbers of lines that are not blank, comments or headers and have no '='.
    std::vector<std::size_t> badLines;
    bool hasSection = false;
    // Set by any line that is not blank or a comment, headers included.
    bool hasContent = false;
    // Key name to its 1-based line, inside our section only; emplace keeps the first line when a
    // key repeats.
    std::map<std::string, std::size_t> keyLines;
};

IniLayout iniLayout(const QString& fileName) {
    IniLayout layout;
    QFile f(fileName);
    // An unreadable file gives an empty layout, so no line warnings are produced.
    if (!f.open(QIODevice::ReadOnly)) return layout;
    const QList<QByteArray> lines = f.readAll().split('\n');
    const std::string section = "[" + std::string(SettingsSection) + "]";
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::string line = trimmed(lines[i].toStdString());
        // A UTF-8 byte-order mark on the first line is removed before the line is checked.
        if (i == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) line = trimmed(line.substr(3));
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        layout.hasContent = true;
        if (line[0] == '[') {
            // Section names compare case-insensitively, and each header turns inSection on or off.
            inSection = toLower(line) == toLower(section);
            layout.hasSection = layout.hasSection || inSection;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            layout.badLines.push_back(static_cast<std::size_t>(i) + 1);
            continue;
        }
        if (inSection) layout.keyLines.emplace(trimmed(line.substr(0, eq)), static_cast<std::size_t>(i) + 1);
    }
    return layout;
}

std::string rowName(std::size_t row) {
    // Any row other than the resistivity and permittivity rows is named thickness.
    return row == ResistivityRow ? "resistivity" : row == PermittivityRow ? "permittivity" : "thickness";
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
void keepConsistent(Settings& s, const std::function<void(const std::string&)>& warn) {
    // A default-constructed record supplies the built-in values that replace invalid ones.
    const Settings defaults;
    for (std::size_t row = 0; row < s.defaults.size(); ++row) {
        LayerDefaults& d = s.defaults[row];
        // A row whose min/max pair fails against its absolute limits gets both built-in limits
        // back, not just the bad one.
        if (!validLimitPair(d.min, d.max, AbsoluteLimits[row])) {
            warn("the default " + rowName(row) + " limits " + numberText(d.min) + " to " + numberText(d.max) +
                 " are not a range within " + numberText(AbsoluteLimits[row].low) + " to " +
                 numberText(AbsoluteLimits[row].high) + "; the built-in " + numberText(defaults.defaults[row].min) +
                 " to " + numberText(defaults.defaults[row].max) + " are used");
            d.min = defaults.defaults[row].min;
            d.max = defaults.defaults[row].max;
        }
    }
    if (!validDepthResolution(s.depthResolution)) {
        warn("depthresolution " + numberText(s.depthResolution) + " is neither 0 nor within 1 to 10; the built-in " +
             numberText(defaults.depthResolution) + " is used");
        s.depthResolution = defaults.depthResolution;
    }
    // A blank or whitespace-only font name falls back to the built-in one without a warning.
    if (trimmed(s.fontName).empty()) s.fontName = defaults.fontName;
}

IoResult failure(const QString& why) {
    return IoResult::failure(why.toStdString());
}

}  // namespace

QString settingsFilePath() {
    // A non-empty environment variable names the file outright.
    const QString named = qEnvironmentVariable(SettingsPathVariable);
    if (!named.isEmpty()) return named;
    if (QCoreApplication::instance()) {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        // Next comes a file beside the executable, named after it with the extension .in (app.exe
        // gives app.in), when that folder is writable.
        if (!exe.fileName().isEmpty() && QFileInfo(exe.absolutePath()).isWritable())
            return exe.absoluteDir().filePath(exe.completeBaseName() + ".in");
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Last comes telvor1d.in in the application config folder, or a relative telvor1d.in when Qt
    // reports no such folder.
    return folder.isEmpty() ? QStringLiteral("telvor1d.in") : QDir(folder).filePath("telvor1d.in");
}

Settings loadSettings(const QString& fileName, ReadWarnings* warnings) {
    Settings s;
    // A missing file, or a path that is not a regular file, gives the built-in settings with no
    // warning.
    if (!QFileInfo(fileName).isFile()) return s;
    const std::string file = fileName.toStdString();
    // The raw line scan runs only when warnings are collected.
    const IniLayout layout = warnings ? iniLayout(fileName) : IniLayout{};
    if (warnings) {
        constexpr std::size_t shown = 5;
        for (std::size_t i = 0; i < layout.badLines.size() && i < shown; ++i)
            addWarning(warnings, file, layout.badLines[i], "not a 'key=value' line; skipped");
        if (layout.badLines.size() > shown)
            addWarning(warnings, file, 0,
                       std::to_string(layout.badLines.size() - shown) + " more lines that are not 'key=value' lines");
        // A file with content but no matching header is reported; QSettings then finds none of the
        // keys, so every built-in value stays.
        if (layout.hasContent && !layout.hasSection)
            addWarning(warnings, file, 0,
                       "no section [" + std::string(SettingsSection) + "]; the built-in settings are used");
    }
    QSettings ini(fileName, QSettings::IniFormat);
    ini.beginGroup(sectionName());
    for (const SettingKey& key : settingKeys()) {
        const QVariant v = ini.value(keyName(key));
        // An absent key keeps its built-in value silently.
        if (!v.isValid()) continue;
        const std::string text = valueText(v);
        // The warning's line comes from the raw scan, or is 0 when the key was not found there.
        if (!readKey(key, text, s) && warnings) {
            const std::string name(key.name);
            const auto at = layout.keyLines.find(name);
            addWarning(warnings, file, at == layout.keyLines.end() ? 0 : at->second,
                       name + " '" + text + "' is not " + acceptedText(key, s) + "; " + currentText(key, s) +
                           " is used");
        }
    }
    ini.endGroup();
    // The cross-key rules run whether or not warnings are collected; the lambda passes the list
    // pointer on as given.
    keepConsistent(s, [&](const std::string& text) { addWarning(warnings, file, 0, text); });
    return s;
}

Settings loadSettings(const QString& fileName) {
    return loadSettings(fileName, nullptr);
}

Settings loadSettings() {
    return loadSettings(settingsFilePath());
}

IoResult saveSettings(const Settings& settings, const QString& fileName) {
    const QFileInfo target(fileName);
    // A folder at the path fails at once, and a missing parent folder is created.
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
        // The copy is set to owner read and write so that QSettings can rewrite it.
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        QSettings ini(work, QSettings::IniFormat);
        ini.beginGroup(sectionName());
        Settings copy = settings;  // the key table reaches fields through a mutable record
        for (const SettingKey& key : settingKeys())
            ini.setValue(keyName(key), writtenText(key, copy));
        ini.endGroup();
        // sync flushes to the scratch file inside this block, and the QSettings object is gone
        // before the file is read back below.
        ini.sync();
        if (ini.status() == QSettings::AccessError) return failure("cannot write " + fileName);
    }

    QFile in(work);
    if (!in.open(QIODevice::ReadOnly)) return failure("cannot write " + fileName);
    const QByteArray content = in.readAll();
    QSaveFile out(fileName);
    // A short write or a failed commit reports the save file's error, and the target stays as it
    // was. The scratch folder is removed when `scratch` goes out of scope.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        return failure("cannot write " + fileName + ": " + out.errorString());
    return {};
}

IoResult saveSettings(const Settings& settings) {
    return saveSettings(settings, settingsFilePath());
}

}  // namespace telvor
