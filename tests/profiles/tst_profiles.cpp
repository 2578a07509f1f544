/*
 * Checks that encoder settings survive being saved to and loaded from an .ini profile, that bad
 * values are replaced by a rule per key, and that the panel enables the right controls for a
 * format. Most load tests start from custom() rather than the defaults, which lets a value that
 * was left alone be told from one that was reset. Saving merges into an existing file, and loading
 * changes only what the file mentions. The panel tests need no file: they set a few fields and
 * compare the resulting flags.
 */
#include "common/IniFile.h"
#include "common/Product.h"
#include "engine/EncoderSettings.h"
#include "engine/OutputFormats.h"
#include "profiles/Profiles.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(EncoderSettings)

namespace {

// Stands in for the translated word the panel shows. Loading takes it as an argument because the
// file itself stores a neutral value, empty or 0.
const QString Auto = QStringLiteral("Auto");

// A panel that differs from the defaults in every encoder field.
EncoderSettings custom()
{
    // Fields not assigned below, such as FlacLevel and ReplayGain, keep the values EncoderSettings
    // starts with.
    EncoderSettings s;
    s.OutDirIsInDir = false;
    s.OutDir = QStringLiteral("/out");
    s.OutputExists = 2;
    s.OutputFormat = 1;
    s.BitrateMode = 1;
    s.Preset = 5;
    s.AudioBitrate = QStringLiteral("128");
    s.AudioSampling = QStringLiteral("48000");
    s.AudioChannelsIndex = 1;
    s.AudioChannels = QStringLiteral("1 - Mono");
    // Zero is the lowest volume that loading accepts, so a round trip also shows that this limit
    // is inclusive.
    s.Volume = 0;
    s.TimeStart = true;
    s.TimeStartH = 1, s.TimeStartM = 2, s.TimeStartS = 3, s.TimeStartMs = 4;
    s.TimeEnd = true;
    // These sit at the top of the accepted ranges; a limit that excluded its own end value would
    // break roundTrip.
    s.TimeEndH = 10, s.TimeEndM = 60, s.TimeEndS = 60, s.TimeEndMs = 999;
    s.AfterConversion = 2;
    return s;
}

using Change = std::function<void(EncoderSettings &)>;

} // namespace

// Lets QtTest carry a Change in a data column. The macro specialises a Qt template, so it has to
// stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Change)

class TstProfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void loadMissingFile();
    void saveWritesKeysInOrder();
    void saveKeepsOtherKeys();
    void saveFailsWhereItCannotWrite();
    void autoRoundTrip();
    void roundTrip();
    void setDefaultParams();
    void panelRules_data();
    void panelRules();
    void saveWritesTheChosenFormatsOwnKey_data();
    void saveWritesTheChosenFormatsOwnKey();
    void formatPanelRules_data();
    void formatPanelRules();
};

void TstProfiles::load_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<Change>("expected"); // applied to custom() gives the expected value

    // The Change parameter converts each lambda to the exact column type; streaming a bare lambda
    // into the row would not match it.
    auto row = [](const char *name, const QString &ini, Change c) {
        QTest::newRow(name) << ini << c;
    };
    const QString a = QStringLiteral("[AUDIO]\n");
    const QString x = QStringLiteral("[ADDITIONAL]\n");
    // Blanks around the name and its case are ignored. custom() already holds 1 here, but an
    // unrecognised name would turn it into 0, as the next row shows.
    row("WAV with blanks", a + "OutputFormat=  wAv  \n",
        [](EncoderSettings &s) { s.OutputFormat = 1; });
    row("Ogg gives MP3", a + "OutputFormat=Ogg\n", [](EncoderSettings &s) { s.OutputFormat = 0; });
    // A bitrate outside the list becomes Auto; it is not rounded to the nearest entry.
    row("bitrate not in list", a + "AudioBitrate=200\n",
        [](EncoderSettings &s) { s.AudioBitrate = Auto; });
    row("bitrate empty", a + "AudioBitrate=\n", [](EncoderSettings &s) { s.AudioBitrate = Auto; });
    row("bitrate 192", a + "AudioBitrate=192\n",
        [](EncoderSettings &s) { s.AudioBitrate = QStringLiteral("192"); });
    // A mode outside 0 to 2 is replaced by the default 2, not clamped: -1 in the next row gives 2
    // as well, where clamping would give 0.
    row("mode 3", a + "AudioBitrateMode=3\n", [](EncoderSettings &s) { s.BitrateMode = 2; });
    row("mode -1", a + "AudioBitrateMode=-1\n", [](EncoderSettings &s) { s.BitrateMode = 2; });
    row("mode 0", a + "AudioBitrateMode=0\n", [](EncoderSettings &s) { s.BitrateMode = 0; });
    // Text that is not a number counts as no value, so the mode 1 from custom() stays.
    row("mode not a number", a + "AudioBitrateMode=x\n", [](EncoderSettings &) {});
    // Out of range gives the default preset 3, not the nearest end of the range.
    row("preset 11", a + "LamePreset=11\n", [](EncoderSettings &s) { s.Preset = 3; });
    row("preset 0", a + "LamePreset=0\n", [](EncoderSettings &s) { s.Preset = 0; });
    row("sampling 44100", a + "AudioSampling=44100\n",
        [](EncoderSettings &s) { s.AudioSampling = QStringLiteral("44100"); });
    row("sampling 44000", a + "AudioSampling=44000\n",
        [](EncoderSettings &s) { s.AudioSampling = Auto; });
    // Zero is how Auto is stored for the sampling rate, as autoRoundTrip checks on the saving
    // side.
    row("sampling 0", a + "AudioSampling=0\n", [](EncoderSettings &s) { s.AudioSampling = Auto; });
    // Unlike an unlisted number, text that cannot be parsed leaves the 48000 from custom() in
    // place.
    row("sampling abc", a + "AudioSampling=abc\n", [](EncoderSettings &) {});
    // Index and text describe the same choice and must change together.
    row("channels 2", a + "AudioChannels=2\n", [](EncoderSettings &s) {
        s.AudioChannelsIndex = 2;
        s.AudioChannels = QStringLiteral("2 - Stereo");
    });
    row("channels 0", a + "AudioChannels=0\n", [](EncoderSettings &s) {
        s.AudioChannelsIndex = 0;
        s.AudioChannels = Auto;
    });
    // An unlisted channel count leaves nothing selected, index -1 with an empty text, which
    // differs from Auto at index 0.
    row("channels outside the list", a + "AudioChannels=5\n", [](EncoderSettings &s) {
        s.AudioChannelsIndex = -1;
        s.AudioChannels.clear();
    });
    // Volume is clamped to 0 to 300, where mode and preset fall back to a default.
    row("volume 500", a + "Volume=500\n", [](EncoderSettings &s) { s.Volume = 300; });
    row("volume -20", a + "Volume=-20\n", [](EncoderSettings &s) { s.Volume = 0; });
    row("volume 75", a + "Volume=75\n", [](EncoderSettings &s) { s.Volume = 75; });
    row("keys without regard to case", "[audio]\nvolume=42\n",
        [](EncoderSettings &s) { s.Volume = 42; });
    row("TimeStartM 75", x + "TimeStartM=75\n", [](EncoderSettings &s) { s.TimeStartM = 60; });
    row("TimeStartMs 1500", x + "TimeStartMs=1500\n",
        [](EncoderSettings &s) { s.TimeStartMs = 999; });
    // Each time field is clamped by itself: 11 hours come down to 10 and -4 seconds go up to 0,
    // with no carry between fields.
    row("TimeEndH 11, TimeEndS -4", x + "TimeEndH=11\nTimeEndS=-4\n", [](EncoderSettings &s) {
        s.TimeEndH = 10;
        s.TimeEndS = 0;
    });
    row("time checks", x + "TimeStart=0\nTimeEnd=0\n", [](EncoderSettings &s) {
        s.TimeStart = false;
        s.TimeEnd = false;
    });
    // A Volume key in another section is not picked up, and a file without the expected sections
    // still loads successfully.
    row("no AUDIO section", "[MAIN]\nDisplayName=Car\n[OTHER]\nVolume=5\n",
        [](EncoderSettings &) {});
    row("FLAC", a + "OutputFormat=FLAC\n", [](EncoderSettings &s) { s.OutputFormat = 2; });
    row("opus in lower case", a + "OutputFormat= opus \n",
        [](EncoderSettings &s) { s.OutputFormat = 3; });
    row("AAC", a + "OutputFormat=AAC\n", [](EncoderSettings &s) { s.OutputFormat = 4; });
    row("Ogg Vorbis", a + "OutputFormat=Ogg Vorbis\n",
        [](EncoderSettings &s) { s.OutputFormat = 5; });
    // "vorbis" and "Ogg Vorbis" both select format 5, but "Ogg" alone does not and ends up as MP3.
    row("Vorbis alone", a + "OutputFormat=vorbis\n",
        [](EncoderSettings &s) { s.OutputFormat = 5; });
    // The rate is judged against the format loaded from the same file: 44100 is accepted above
    // while the format is WAV, but Opus does not run at that rate and gets Auto.
    row("Opus takes no 44100 Hz", a + "OutputFormat=Opus\nAudioSampling=44100\n",
        [](EncoderSettings &s) {
            s.OutputFormat = 3;
            s.AudioSampling = Auto;
        });
    row("Opus at 48000 Hz", a + "OutputFormat=Opus\nAudioSampling=48000\n", [](EncoderSettings &s) {
        s.OutputFormat = 3;
        s.AudioSampling = QStringLiteral("48000");
    });
    // The lowest FLAC level and Vorbis quality and the highest Opus bitrate are accepted as they
    // are. These keys are read even though the format stays WAV.
    row("own settings in range",
        a + "FlacLevel=0\nOpusBitrate=512\nAacBitrate=192\nVorbisQuality=-1\n",
        [](EncoderSettings &s) {
            s.FlacLevel = 0;
            s.OpusBitrate = 512;
            s.AacBitrate = 192;
            s.VorbisQuality = -1;
        });
    // These four settings are clamped to the nearest limit, so FLAC 9 gives 8 and Opus 16 gives
    // 32; they do not fall back to a default.
    row("own settings out of range",
        a + "FlacLevel=9\nOpusBitrate=16\nAacBitrate=999\nVorbisQuality=-3\n",
        [](EncoderSettings &s) {
            s.FlacLevel = 8;
            s.OpusBitrate = 32;
            s.AacBitrate = 320;
            s.VorbisQuality = -1;
        });
    row("own setting not a number", a + "FlacLevel=max\n", [](EncoderSettings &) {});
}

void TstProfiles::load()
{
    QFETCH(QString, ini);
    QFETCH(Change, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    QVERIFY(TestSupport::writeAll(path, ini.toUtf8()));
    EncoderSettings s = custom();
    QVERIFY(LoadProfile(path, s, Auto));
    // The row's change is applied to a second fresh copy and the whole structs are compared, so a
    // load that also disturbs an unrelated field fails.
    EncoderSettings want = custom();
    expected(want);
    QCOMPARE(s, want);
}

void TstProfiles::loadMissingFile()
{
    QTemporaryDir dir;
    EncoderSettings s = custom();
    // A missing file is reported as failure and must leave the caller's settings untouched.
    QVERIFY(!LoadProfile(dir.filePath(QStringLiteral("none.ini")), s, Auto));
    QCOMPARE(s, custom());
}

void TstProfiles::saveWritesKeysInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    QVERIFY(SaveProfile(path, custom()));
    const IniFile ini(path);
    QCOMPARE(ini.readString("MAIN", "AppName", {}), Product::Name);
    QCOMPARE(ini.readString("MAIN", "AppVer", {}), Product::Version);
    // The list comparison fixes the order of the keys as well as their presence.
    QCOMPARE(ini.keys("AUDIO"),
             QStringList({"OutputFormat", "AudioBitrate", "AudioBitrateMode", "LamePreset",
                          "AudioSampling", "AudioChannels", "Volume"}));
    QCOMPARE(ini.keys("ADDITIONAL"),
             QStringList({"TimeStart", "TimeStartH", "TimeStartM", "TimeStartS", "TimeStartMs",
                          "TimeEnd", "TimeEndH", "TimeEndM", "TimeEndS", "TimeEndMs"}));
    // The format is stored by name, while channels are stored as the bare index 1 and not as the
    // text "1 - Mono".
    QCOMPARE(ini.readString("AUDIO", "OutputFormat", {}), QStringLiteral("WAV"));
    QCOMPARE(ini.readString("AUDIO", "AudioChannels", {}), QStringLiteral("1"));
    QCOMPARE(ini.readString("ADDITIONAL", "TimeStart", {}), QStringLiteral("1"));
    // Profiles hold encoder settings only.
    QVERIFY(!IniFile(path).toBytes().contains("/out"));
}

void TstProfiles::saveKeepsOtherKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Car.ini"));
    // The existing file holds two keys that SaveProfile does not write and a Volume it must
    // replace.
    QVERIFY(TestSupport::writeAll(
        path, "[MAIN]\r\nDisplayName=For the car\r\n[AUDIO]\r\nVolume=5\r\nComment=loud\r\n"));
    QVERIFY(SaveProfile(path, custom()));
    const IniFile ini(path);
    QCOMPARE(ini.readString("MAIN", "DisplayName", {}), QStringLiteral("For the car"));
    QCOMPARE(ini.readString("AUDIO", "Comment", {}), QStringLiteral("loud"));
    // The fallback -1 tells a missing key from the saved volume, which is 0 in custom().
    QCOMPARE(ini.readInteger("AUDIO", "Volume", -1), 0);
}

void TstProfiles::saveFailsWhereItCannotWrite()
{
    QTemporaryDir dir;
    // The parent directory does not exist. Saving must return false and not create it.
    QVERIFY(!SaveProfile(dir.filePath(QStringLiteral("missing/p.ini")), custom()));
}

void TstProfiles::autoRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    EncoderSettings s = DefaultEncoderSettings(Auto);
    QVERIFY(SaveProfile(path, s));
    const IniFile ini(path);
    // An empty string alone could also mean that the key is absent, so its existence is checked
    // first; the fallback "x" below serves the same purpose.
    QVERIFY(ini.valueExists("AUDIO", "AudioBitrate"));
    QCOMPARE(ini.readString("AUDIO", "AudioBitrate", QStringLiteral("x")), QString());
    QCOMPARE(ini.readString("AUDIO", "AudioSampling", {}), QStringLiteral("0"));

    // Starting from 128 and 48000 proves that Auto came from the file and was not simply left
    // over.
    EncoderSettings loaded = custom();
    QVERIFY(LoadProfile(path, loaded, Auto));
    QCOMPARE(loaded.AudioBitrate, Auto);
    QCOMPARE(loaded.AudioSampling, Auto);
}

void TstProfiles::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    QVERIFY(SaveProfile(path, custom()));
    // Starts from the defaults, the reverse of load(), so a field that was not saved or not read
    // back shows up as a difference from custom().
    EncoderSettings loaded = DefaultEncoderSettings(Auto);
    QVERIFY(LoadProfile(path, loaded, Auto));
    // The four fields copied from loaded below drop out of the comparison.
    EncoderSettings want = custom();
    // Not encoder settings: they stay as they were.
    want.OutDirIsInDir = loaded.OutDirIsInDir;
    want.OutDir = loaded.OutDir;
    want.OutputExists = loaded.OutputExists;
    want.AfterConversion = loaded.AfterConversion;
    QCOMPARE(loaded, want);
}

void TstProfiles::setDefaultParams()
{
    EncoderSettings s = custom();
    // A word other than Auto shows that the argument is used. The output folder and the rule for
    // existing files survive the reset, but AfterConversion does not.
    SetDefaultParams(s, QStringLiteral("Automatisch"));
    EncoderSettings want = DefaultEncoderSettings(QStringLiteral("Automatisch"));
    want.OutDirIsInDir = false;
    want.OutDir = QStringLiteral("/out");
    want.OutputExists = 2;
    QCOMPARE(s, want);
    // Literal values are checked too, because want comes from DefaultEncoderSettings and would
    // follow any change made there.
    QCOMPARE(s.AfterConversion, 0);
    QCOMPARE(s.BitrateMode, 2);
    QCOMPARE(s.Preset, 3);
    QCOMPARE(s.AudioBitrate, QStringLiteral("Automatisch"));
    QCOMPARE(s.AudioChannels, QStringLiteral("Automatisch"));
    QCOMPARE(s.Volume, 100);
}

void TstProfiles::panelRules_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("isCue");
    QTest::addColumn<bool>("inDir");
    QTest::addColumn<QString>("expected"); // mode, bitrate, presets, checks, start, end, outdir

    // Start is checked and end is not in every row.
    QTest::newRow("WAV") << 1 << 0 << false << true << "0001100";
    QTest::newRow("MP3 CBR") << 0 << 0 << false << true << "1101100";
    QTest::newRow("MP3 ABR") << 0 << 1 << false << true << "1101100";
    // Mode 2 swaps the bitrate box for the presets. The last digit is 1 because inDir is false,
    // which opens the output folder field.
    QTest::newRow("MP3 preset") << 0 << 2 << false << false << "1011101";
    // On the CUE page the time controls are off even though the start time is checked.
    QTest::newRow("CUE page") << 0 << 2 << true << true << "1010000";
}

void TstProfiles::panelRules()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    QFETCH(bool, isCue);
    QFETCH(bool, inDir);
    QFETCH(QString, expected);

    EncoderSettings s = DefaultEncoderSettings(Auto);
    s.OutputFormat = format;
    s.BitrateMode = mode;
    s.OutDirIsInDir = inDir;
    s.TimeStart = true;
    s.TimeEnd = false;
    const TPanelEnableState st = PanelEnableRules(s, isCue);
    // One digit in the expected text covers both checks, so they must be equal before only the
    // start check is read.
    QCOMPARE(st.TimeStartCheck, st.TimeEndCheck);
    // The order must match the digits described at the expected column.
    const bool got[] = {st.BitrateMode,     st.AudioBitrate,  st.Presets, st.TimeStartCheck,
                        st.TimeStartFields, st.TimeEndFields, st.OutDir};
    QString text;
    for (bool b : got)
        text += b ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(text, expected);
    QVERIFY(st.AudioSampling && st.AudioChannels && st.Volume && st.InfoButton);
}

// A profile of MP3 or WAV is written as it always was; the other formats add their own key.
void TstProfiles::saveWritesTheChosenFormatsOwnKey_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // An empty key means that the format adds nothing to the AUDIO section.
    QTest::newRow("MP3") << 0 << "MP3"
                         << ""
                         << "";
    QTest::newRow("FLAC") << 2 << "FLAC"
                          << "FlacLevel"
                          << "7";
    QTest::newRow("Opus") << 3 << "Opus"
                          << "OpusBitrate"
                          << "96";
    QTest::newRow("AAC") << 4 << "AAC"
                         << "AacBitrate"
                         << "128";
    QTest::newRow("Ogg Vorbis") << 5 << "Ogg Vorbis"
                                << "VorbisQuality"
                                << "-1";
}

void TstProfiles::saveWritesTheChosenFormatsOwnKey()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    EncoderSettings s = DefaultEncoderSettings(Auto);
    s.OutputFormat = format;
    // All four settings are given values whatever the format, so finding only one of their keys in
    // the file shows that the others were left out.
    s.FlacLevel = 7;
    s.OpusBitrate = 96;
    s.AacBitrate = 128;
    s.VorbisQuality = -1;
    QVERIFY(SaveProfile(path, s));
    const IniFile ini(path);
    QStringList keys{"OutputFormat", "AudioBitrate",  "AudioBitrateMode",
                     "LamePreset",   "AudioSampling", "AudioChannels",
                     "Volume"};
    // The format's own key comes after Volume, at the end of the section.
    if (!key.isEmpty())
        keys << key;
    QCOMPARE(ini.keys("AUDIO"), keys);
    QCOMPARE(ini.readString("AUDIO", "OutputFormat", {}), name);
    if (!key.isEmpty())
        QCOMPARE(ini.readString("AUDIO", key, {}), value);

    EncoderSettings loaded = DefaultEncoderSettings(Auto);
    QVERIFY(LoadProfile(path, loaded, Auto));
    QCOMPARE(loaded.OutputFormat, format);
    // Formats without a setting of their own give no value here, so the MP3 row skips this check.
    if (const auto own = FormatSettingValue(loaded, format))
        QCOMPARE(QString::number(*own), value);
}

// A format with a setting of its own shows it in place of the LAME boxes; ReplayGain needs a
// format with tags, and the album gain the track gain.
void TstProfiles::formatPanelRules_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("replayGain");
    QTest::addColumn<bool>("lameVisible");
    // Holds the format number when that format has a setting of its own, otherwise -1.
    QTest::addColumn<int>("formatSetting");
    QTest::addColumn<bool>("replayGainOn");
    QTest::addColumn<bool>("albumOn");
    QTest::newRow("MP3, gain off") << 0 << 0 << true << -1 << true << false;
    QTest::newRow("MP3, track gain") << 0 << 1 << true << -1 << true << true;
    // Gain is switched on in the settings, yet both controls stay off, since the lack of tags
    // outweighs the chosen value.
    QTest::newRow("WAV: no tags") << 1 << 2 << true << -1 << false << false;
    QTest::newRow("FLAC") << 2 << 2 << false << 2 << true << true;
    QTest::newRow("Opus") << 3 << 0 << false << 3 << true << false;
    QTest::newRow("AAC") << 4 << 1 << false << 4 << true << true;
    QTest::newRow("Ogg Vorbis") << 5 << 1 << false << 5 << true << true;
}

void TstProfiles::formatPanelRules()
{
    QFETCH(int, format);
    QFETCH(int, replayGain);
    QFETCH(bool, lameVisible);
    QFETCH(int, formatSetting);
    QFETCH(bool, replayGainOn);
    QFETCH(bool, albumOn);
    EncoderSettings s = DefaultEncoderSettings(Auto);
    s.OutputFormat = format;
    s.ReplayGain = replayGain;
    const TPanelEnableState st = PanelEnableRules(s, false);
    // Visible does not mean enabled: for WAV the LAME boxes are shown but BitrateMode is off.
    QCOMPARE(st.LameVisible, lameVisible);
    QCOMPARE(st.FormatSetting, formatSetting);
    QCOMPARE(st.ReplayGain, replayGainOn);
    QCOMPARE(st.ReplayGainAlbum, albumOn);
    // The LAME boxes work for MP3 only.
    QCOMPARE(st.BitrateMode, format == 0);
}

QTEST_GUILESS_MAIN(TstProfiles)
#include "tst_profiles.moc"
