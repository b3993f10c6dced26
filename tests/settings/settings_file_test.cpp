/*
 * Tests how Settings travel through an INI-style file: loadSettings and saveSettings against
 * temporary files, the key table from settingKeys, and the way settingsFilePath picks the file.
 * valueOf reads any keyed field into one variant, so every key can be compared with its default
 * whatever its type. changedSettings gives each key a non-default value, which lets a round trip
 * show a key that was skipped. Other tests write raw file text and check four things: refused or
 * inconsistent values keep their defaults, warnings name the file and line, a save leaves foreign
 * sections alone, and a failed save leaves the old file whole.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "core/util/text.hpp"
#include "settings/settings.hpp"

namespace telvor {
namespace {

using Value = std::variant<int, double, bool, std::string>;

// The visited alternative is a pointer to one field of s. Dereferencing it into a Value lets
// EXPECT_EQ compare int, double, bool and string fields alike without knowing which one a key
// holds.
Value valueOf(const SettingKey& key, Settings s) {
    return std::visit([](auto* p) { return Value(*p); }, key.field(s));
}

// Linear search of the key table. An unknown name throws invalid_argument carrying that name,
// which gtest reports as a failure, so a misspelled key in a test table cannot quietly compare
// nothing.
const SettingKey& keyNamed(std::string_view name) {
    for (const SettingKey& k : settingKeys())
        if (k.name == name) return k;
    throw std::invalid_argument(std::string(name));
}

// Truncates and replaces the whole file. A failed open ends only this helper, because ASSERT_*
// returns from the function it is written in, not from the test.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that cannot be opened reads as empty, so it compares unequal to any non-empty expected
// text.
QByteArray readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every persisted value differs from its default; values sit at the ends of
// their ranges where that is a real test of reading them back.
Settings changedSettings() {
    Settings s;
    s.fieldCurveIndex = 3;
    s.divideType = 1;
    s.paramType = 2;
    s.dimensionType = 5;
    s.dimensionIndex = 7;
    s.layersNumber = 60;
    s.thicknessFactor = 0.0001;
    s.parameterFactor = 4.75;
    // 0.1 + 0.2 differs from 0.3 in its last bits, so the exact comparison after loading passes
    // only if saving writes enough digits to rebuild the same double.
    s.defaults = {{
        {0.0001, 0.1 + 0.2, 1e8, true, false},
        {81.5, 1.25, 90.0, false, true},
        {27.0, 0.01, 26.5, true, false},
    }};
    s.programStyle = 3;
    s.windowTileMode = 1;
    s.autosaveMinutes = 100;
    s.autosave = true;
    // Spaces, a comma, quotes, a semicolon, '=', '#' and non-ASCII bytes are all characters that
    // INI syntax can treat specially; the path must still come back unchanged.
    s.lastPath = "/data/ Field, \"No 5\"; a=b #1/line\xC3\xA9 1.tvd";
    s.linearAxisStep = 1000;
    s.fontName = "Times New Roman";
    s.updateAddress = "https://example.org/telvor1d/update.zip";
    s.labelFontSize = 15;
    s.legendFontSize = 1;
    s.alarmError = 0.1;
    s.inversionMode = -2;
    s.inversionStyle = 3;
    s.profileInversionStyle = 2;
    // One third has no short decimal form, so this also needs full precision on save.
    s.smoothingFactor = 1.0 / 3.0;
    s.minRelativeError = 0.00001;
    s.maxIterations = 3;
    // The file's default for depthresolution is 2, so 0 is a change; the rules tests show that 0
    // also means the smoothing box is unchecked.
    s.depthResolution = 0.0;
    s.reductionLevel = 1e-5;
    s.focusThreshold = 1.0;
    s.l2Eps = true;
    s.robustWeights = false;
    s.physicalDisplacement = true;
    s.escapeLocalMinima = false;
    s.occamLayers = 60;
    s.targetError = 2.5;
    return s;
}

// Points TELVOR1D_SETTINGS somewhere for one test and restores it after.
class SettingsVariable {
public:
    // Records the old value and whether the variable existed before changing it. An empty argument
    // unsets the variable, so a test can see the fallback path.
    explicit SettingsVariable(const QString& value)
        : old_(qgetenv(SettingsPathVariable)),
          had_(qEnvironmentVariableIsSet(SettingsPathVariable)) {
        if (value.isEmpty())
            qunsetenv(SettingsPathVariable);
        else
            qputenv(SettingsPathVariable, value.toLocal8Bit());
    }
    // had_ tells an unset variable from one set to an empty value, so each case is put back the
    // way it was.
    ~SettingsVariable() {
        if (had_)
            qputenv(SettingsPathVariable, old_);
        else
            qunsetenv(SettingsPathVariable);
    }

private:
    QByteArray old_;
    bool had_;
};

TEST(SettingsFile, MissingFileGivesDefaultsAndSaveCreatesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("not/yet/telvor1d.in");
    EXPECT_TRUE(loadSettings(path) == Settings{});
    EXPECT_FALSE(QFile::exists(path));

    // The path lies two missing folders deep, so this save must also create those folders.
    ASSERT_TRUE(saveSettings(Settings{}, path).ok);
    ASSERT_TRUE(QFile::exists(path));

    // The file's names and defaults, as other programs and older files know them.
    const std::vector<std::pair<QString, double>> numbers = {
        {"ForwardModelDefaultFieldCurveIndex", 0},
        {"ForwardModelDefaultDivideType", 0},
        {"ForwardModelDefaultParamType", 0},
        {"ForwardModelDefaultDimensionType", 0},
        {"ForwardModelDefaultDimensionIndex", 0},
        {"ForwardModelDefaultLayer_numb", 4},
        {"ForwardModelDefaultThicknessKoeff", 0.3},
        {"ForwardModelDefaultParamKoeff", 1.4},
        {"parametersInitialValues0", 100},
        {"parametersInitialValues1", 0},
        {"thicknessinitialValue", 0.3},
        {"parametersDefaultMin0", 0.01},
        {"parametersDefaultMin1", 0},
        {"ParametersDefaultMax0", 1e6},
        {"ParametersDefaultMax1", 50},
        {"MinThicknessDefault", 0.05},
        {"MaxThicknessDefault", 3},
        {"DefaultFixed0", 0},
        {"DefaultFixed1", 1},
        {"DefaultFixed2", 0},
        {"Invert0", 1},
        {"Invert1", 0},
        {"Invert2", 1},
        {"ProgramStyle", 0},
        {"InversionMode", 0},
        {"time_autosaving", 10},
        {"isautosaving", 0},
        {"alpha", 0.01},
        {"MinRelerr", 0.1},
        {"maxiter", 50},
        {"WindowTileMode", 0},
        {"LinearAxisDivideStep", 0.5},
        {"DefaultFontSize", 7},
        {"LegendFontsize", 10},
        {"eps_Alarm", 50},
        {"profinversionstyle", 0},
        {"depthresolution", 2},
        {"redlevel", 0.1},
        {"inversionstyle", 0},
        {"es", 0.01},
        {"L2eps", 0},
        {"RobustWeights", 1},
        {"occamlayers", 25},
        {"targeterror", 0},
        {"EscapeLocalMinima", 1},
        {"PhysicalDisplacement", 0},
    };
    // Reads back with QSettings instead of loadSettings, so the key names and stored text are
    // checked independently of the program's own reader.
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup("Telvor1dparam");
    QStringList expectedKeys = {"LastPath", "DefaultFontName", "UpdateAddress"};
    for (const auto& [key, value] : numbers) {
        expectedKeys << key;
        const QString text = ini.value(key).toString();
        // The values are compared as numbers through parseNumber, so the test does not fix how
        // each number is spelled in the file.
        EXPECT_EQ(parseNumber(text.toStdString()), value)
            << key.toStdString() << " = " << text.toStdString();
    }
    EXPECT_EQ(ini.value("LastPath").toString(), "");
    EXPECT_EQ(ini.value("DefaultFontName").toString(), "Arial");
    EXPECT_EQ(ini.value("UpdateAddress").toString(), "");
    // Comparing the two sorted lists checks the exact key set: the 3 string keys plus every
    // numeric key, with nothing missing and nothing extra.
    QStringList written = ini.childKeys();
    written.sort();
    expectedKeys.sort();
    EXPECT_EQ(written, expectedKeys);
    EXPECT_EQ(ini.value("RobustWeights").toString(), "1");  // booleans as 0/1

    EXPECT_TRUE(loadSettings(path) == Settings{});
}

TEST(SettingsFile, EveryKeySurvivesARoundTrip) {
    // If a key still held its default here, a save that skipped it would pass the round trip
    // anyway; this loop rules that out.
    const Settings changed = changedSettings();
    for (const SettingKey& key : settingKeys())
        EXPECT_NE(valueOf(key, changed), valueOf(key, Settings{})) << key.name << " not changed";

    // The runTime fields are changed only on the copy that is saved, while the comparison is
    // against changed, so they must not come back from the file.
    Settings saved = changed;
    saved.runTime.filterParameter = -1;
    saved.runTime.inversion15d.enable = true;
    saved.runTime.inversion15d.weighPower = 3.5;

    QTemporaryDir dir;
    const QString path = dir.filePath("telvor1d.in");
    // Saving defaults first means the second save has to overwrite an existing file.
    ASSERT_TRUE(saveSettings(Settings{}, path).ok);
    ASSERT_TRUE(saveSettings(saved, path).ok);  // over an existing file
    const Settings loaded = loadSettings(path);

    for (const SettingKey& key : settingKeys())
        EXPECT_EQ(valueOf(key, loaded), valueOf(key, changed)) << key.name;
    // Anything outside the key table is never written: run-time options
    // come back as defaults, and a field without a key would differ here.
    EXPECT_TRUE(loaded == changed);
}

TEST(SettingsFile, KeyNamesAreUnique) {
    std::vector<std::string_view> names;
    for (const SettingKey& key : settingKeys()) names.push_back(key.name);
    std::sort(names.begin(), names.end());
    // After sorting, adjacent_find returns the first pair of equal neighbours; reaching end means
    // no two fields share a file entry.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST(SettingsFile, BadValueKeepsItsDefault) {
    struct Case {
        const char* key;
        const char* text;
    };
    // Each text is refused for its own reason. "4.5" is not whole, "1e300" does not fit an int and
    // "0,5,0" is not a number although a comma decimal is accepted elsewhere. "61" and "200" are
    // past their range, and "yes" and "2" are not 0 or 1.
    const Case cases[] = {
        {"eps_Alarm", "abc"},
        {"eps_Alarm", "200"},
        {"ForwardModelDefaultLayer_numb", "61"},
        {"ForwardModelDefaultLayer_numb", "4.5"},
        {"maxiter", "1e300"},
        {"maxiter", ""},
        {"alpha", "nan"},
        {"alpha", "1.5"},
        {"es", "0,5,0"},
        {"ParametersDefaultMax0", "1e9"},
        {"parametersDefaultMin1", "-1"},
        {"parametersInitialValues1", "91"},
        {"thicknessinitialValue", "0.001"},
        {"RobustWeights", "2"},
        {"RobustWeights", "yes"},
        {"DefaultFontName", "\" \""},
        {"depthresolution", "0.5"},
        {"depthresolution", "-2"},
        {"ProgramStyle", "4"},
        {"WindowTileMode", "-1"},
        {"profinversionstyle", "3"},
        {"ForwardModelDefaultDivideType", "2"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("telvor1d.in");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // Each case rewrites the whole file, so a value from an earlier case cannot leak into a
        // later one.
        writeText(path,
                  QByteArray("[Telvor1dparam]\nLegendFontsize=12\n") + c.key + "=" + c.text + "\n");
        const Settings loaded = loadSettings(path);
        // The default LegendFontsize is 10, so 12 shows that a good line next to a bad one is
        // still read.
        EXPECT_EQ(loaded.legendFontSize, 12);  // the good key beside it is read
        const SettingKey& key = keyNamed(c.key);
        EXPECT_EQ(valueOf(key, loaded), valueOf(key, Settings{}));
    }
}

TEST(SettingsFile, LimitPairIsReadOnlyWhenConsistent) {
    QTemporaryDir dir;
    const QString path = dir.filePath("telvor1d.in");
    // 2 and 1 each lie inside the thickness range, but as a pair they are not a range, so both
    // limits keep 0.05 and 3. The resistivity pair 5 to 500 is consistent and is taken.
    writeText(path,
              "[Telvor1dparam]\nMinThicknessDefault=2\nMaxThicknessDefault=1\n"
              "parametersDefaultMin0=5\nParametersDefaultMax0=500\n");
    const Settings loaded = loadSettings(path);
    EXPECT_EQ(loaded.defaults[ThicknessRow].min, 0.05);
    EXPECT_EQ(loaded.defaults[ThicknessRow].max, 3.0);
    EXPECT_EQ(loaded.defaults[ResistivityRow].min, 5.0);
    EXPECT_EQ(loaded.defaults[ResistivityRow].max, 500.0);
}

TEST(SettingsFile, HandEditedValuesAreRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("telvor1d.in");
    // Has a comment line, CRLF line ends, spaces around '=', a comma decimal, "true" for a flag
    // and 1e2 for an integer; each is accepted, so 1e2 becomes 100.
    writeText(path,
              "; edited by hand\r\n[Telvor1dparam]\r\nalpha = 0,5\r\n"
              "ProgramStyle=  2  \r\nL2eps=true\r\nmaxiter=1e2\r\n");
    const Settings loaded = loadSettings(path);
    EXPECT_EQ(loaded.smoothingFactor, 0.5);
    EXPECT_EQ(loaded.programStyle, 2);
    EXPECT_TRUE(loaded.l2Eps);
    EXPECT_EQ(loaded.maxIterations, 100);
}

TEST(SettingsFile, UnreadableFilesGiveDefaults) {
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.in");
    // Passing the length 32 keeps the leading zero byte and everything after it, where a plain C
    // string would stop at the zero.
    writeText(junk, QByteArray("\x00\xff[[[=\n\x01=\x02\n[Telvor1dparam\nmaxiter", 32));
    EXPECT_TRUE(loadSettings(junk) == Settings{});
    EXPECT_TRUE(loadSettings(dir.path()) == Settings{});  // a folder
    // A folder cannot be written as a file, so the save reports ok as false.
    EXPECT_FALSE(saveSettings(Settings{}, dir.path()).ok);
}

TEST(SettingsFile, WhatIsWrongInTheFileIsReported) {
    struct Case {
        const char* name;
        QByteArray text;
        // Each expected text only has to appear somewhere within the matching warning.
        std::vector<std::string> warnings;  // each found in one warning, in order
    };
    const Case cases[] = {
        {"clean", "[Telvor1dparam]\nmaxiter=20\n", {}},
        {"byte-order mark", "\xEF\xBB\xBF[Telvor1dparam]\nmaxiter=20\n", {}},
        {"garbage", "garbage\x01\nmore garbage\n", {"line 1: not a 'key=value' line", "line 2: not",
                                                        "no section [Telvor1dparam]"}},
        {"refused value", "; note\n[Telvor1dparam]\nLegendFontsize=12\nmaxiter=500\n",
         {"line 4: maxiter '500' is not a whole number from 3 to 300; 50 is used"}},
        {"refused flag", "[Telvor1dparam]\nRobustWeights=yes\n", {"line 2: RobustWeights 'yes' is not 0 or 1"}},
        {"inconsistent pair", "[Telvor1dparam]\nMinThicknessDefault=2\nMaxThicknessDefault=1\n",
         {"the default thickness limits 2 to 1 are not a range"}},
        {"many bad lines", "a\nb\nc\nd\ne\nf\ng\n[Telvor1dparam]\n",
         {"line 1", "line 2", "line 3", "line 4", "line 5", "2 more lines"}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("telvor1d.in");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path, c.text);
        ReadWarnings warnings;
        const Settings loaded = loadSettings(path, &warnings);
        ASSERT_EQ(warnings.size(), c.warnings.size()) << ::testing::PrintToString(warnings);
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            // rfind from position 0 returning 0 is a prefix test, so every warning must begin with
            // the file path.
            EXPECT_EQ(warnings[i].rfind(path.toStdString(), 0), 0u) << warnings[i];
            EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
        }
        // maxiter can be 20 only if the byte-order mark was skipped and the section header on the
        // first line was recognised.
        if (std::string(c.name) == "byte-order mark") {
            EXPECT_EQ(loaded.maxIterations, 20);
        }
    }
}

TEST(SettingsFile, SaveKeepsTheOtherSections) {
    QTemporaryDir dir;
    const QString path = dir.filePath("telvor1d.in");
    writeText(path,
              "[Telvor1d]\nwindows0=4\n[PS10]\nNumlevels=12\naxisfont=1#0#-11#8#96#0#0#0000#Arial\n"
              "[Telvor1dparam]\nmaxiter=99\n");
    // The [Telvor1d] and [PS10] sections and their values must survive; only maxiter in the
    // program's own section becomes 3, the value from changedSettings.
    ASSERT_TRUE(saveSettings(changedSettings(), path).ok);
    QSettings ini(path, QSettings::IniFormat);
    EXPECT_EQ(ini.value("Telvor1d/windows0").toString(), "4");
    EXPECT_EQ(ini.value("PS10/Numlevels").toString(), "12");
    EXPECT_EQ(ini.value("PS10/axisfont").toString(), "1#0#-11#8#96#0#0#0000#Arial");
    EXPECT_EQ(ini.value("Telvor1dparam/maxiter").toString(), "3");
}

TEST(SettingsFile, FailedSaveLeavesThePreviousFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("telvor1d.in");
    const QByteArray original = "[Telvor1d]\nwindows0=4\n[Telvor1dparam]\nmaxiter=99\n";
    writeText(path, original);
    // The folder refuses new files while the file itself stays writable, so
    // only a save that rewrites the file in place could change it.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    // EXPECT_EXIT runs the block in a child process, so dropping root affects only the child. Exit
    // 0 means the save reported failure, 1 means it claimed success, and 2 means root could not be
    // dropped.
    EXPECT_EXIT(
        {
            // Root ignores folder permissions; run the save as nobody.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            _exit(saveSettings(changedSettings(), path).ok ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // Gives the folder back its write bit, so QTemporaryDir can remove it when the test ends.
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_EQ(readText(path), original);
}

TEST(SettingsPath, EnvironmentVariableNamesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("own.in");
    // With the variable set, the path-less saveSettings and loadSettings calls below both use this
    // file.
    SettingsVariable variable(path);
    EXPECT_EQ(settingsFilePath(), path);
    Settings s;
    s.maxIterations = 123;
    ASSERT_TRUE(saveSettings(s).ok);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(loadSettings().maxIterations, 123);
}

TEST(SettingsPath, PortableFileBesideTheProgram) {
    // An empty value unsets the variable, so settingsFilePath has to fall back to the program's
    // location.
    SettingsVariable variable("");
    int argc = 1;
    char name[] = "settings_tests";
    char* argv[] = {name, nullptr};
    // QCoreApplication must exist before applicationFilePath can report the executable.
    QCoreApplication app(argc, argv);
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // The expected path below is checked only when the program's folder can be written.
    ASSERT_TRUE(QFileInfo(exe.absolutePath()).isWritable());
    EXPECT_EQ(settingsFilePath(), exe.absolutePath() + "/" + exe.completeBaseName() + ".in");
}

}  // namespace
}  // namespace telvor
