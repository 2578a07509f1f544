// The encoder panel's controls, rules and captions, and the profile picker's entries.
#include "app/AppParams.h"
#include "engine/OutputFormats.h"
#include "lang/AppStrings.h"
#include "profiles/ProfileList.h"
#include "ui/CollapsiblePanel.h"
#include "ui/EncoderPanel.h"
#include "ui/ProfilePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

// Most tests build a panel, fill it with PrepareControls, hand it settings and then call
// applyRules, which decides what is enabled or shown. The panel itself is not put on the screen;
// controls are found by object name.
class TestEncoderPanel : public QObject
{
    Q_OBJECT

    TAppParams m_params;
    TAppStrings m_strings;

    // Finds a control by type and object name. A missing one stops the whole program with its name
    // through qFatal, so callers can use the pointer without a check, and a renamed control is
    // noticed at once.
    template <typename T> static T *child(QWidget *panel, const char *name)
    {
        T *w = panel->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // The enabled controls among those the rules govern, in a fixed order.
    static QString enabledControls(QWidget *p)
    {
        // The order here is the order of the words in the expected strings of rules_data();
        // changing one means changing the other.
        const char *const names[] = {"cbBitrateMode",   "cbAudioBitrate",  "cbPresets",
                                     "cbAudioSampling", "cbAudioChannels", "tbAudioVolume",
                                     "edOutDir",        "chTimeStart",     "udTimeStartH",
                                     "chTimeEnd",       "udTimeEndMs"};
        QStringList on;
        for (const char *n : names)
            if (p->findChild<QWidget *>(QLatin1String(n))->isEnabled())
                on << QLatin1String(n);
        return on.join(QLatin1Char(' '));
    }

    // The controls of the audio panel that a format shows, in a fixed order.
    static QString shownControls(QWidget *p)
    {
        const char *const names[] = {"cbBitrateMode",        "cbPresets",      "cbAudioBitrate",
                                     "btnInfoAudioBitrates", "udFlacLevel",    "udOpusBitrate",
                                     "udAacBitrate",         "udVorbisQuality"};
        // isHidden() tells whether the control itself was hidden. isVisible() would be false for
        // every control, because the panel around them is never shown.
        QStringList shown;
        for (const char *n : names)
            if (!child<QWidget>(p, n)->isHidden())
                shown << QLatin1String(n);
        return shown.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    // Qt Test calls this slot once before the other tests, so m_params is filled before the first
    // panel is built on it.
    void initTestCase() { InitAppParams(m_params, QDir::tempPath()); }

    // Each row gives the settings and the page, then the names of the controls that must be
    // enabled. In the mode column 0 is CBR, 1 is ABR and 2 is VBR.
    void rules_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("outDir");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::addColumn<bool>("cue");
        QTest::addColumn<QString>("enabled");
        // These three stay enabled in each row, for WAV and on the CUE page too, so they are
        // written once.
        const QString always = QStringLiteral("cbAudioSampling cbAudioChannels tbAudioVolume");
        QTest::newRow("MP3 CBR") << 0 << 0 << false << false << false << false
                                 << "cbBitrateMode cbAudioBitrate " + always +
                                        " chTimeStart chTimeEnd";
        QTest::newRow("MP3 ABR, output folder chosen")
            << 0 << 1 << true << false << false << false
            << "cbBitrateMode cbAudioBitrate " + always + " edOutDir chTimeStart chTimeEnd";
        QTest::newRow("MP3 VBR preset, start checked")
            << 0 << 2 << false << true << false << false
            << "cbBitrateMode cbPresets " + always + " chTimeStart udTimeStartH chTimeEnd";
        QTest::newRow("WAV disables the MP3 choices")
            << 1 << 2 << false << true << true << false
            << always + " chTimeStart udTimeStartH chTimeEnd udTimeEndMs";
        // Start and end are both checked here, yet none of the time controls is enabled: the CUE
        // page outranks the check boxes.
        QTest::newRow("CUE page disables the time range")
            << 0 << 2 << false << true << true << true << "cbBitrateMode cbPresets " + always;
    }

    void rules()
    {
        QFETCH(int, format);
        QFETCH(int, mode);
        QFETCH(bool, outDir);
        QFETCH(bool, start);
        QFETCH(bool, end);
        QFETCH(bool, cue);
        EncoderPanel panel(m_params, QDir::tempPath());
        panel.PrepareControls(m_strings);
        EncoderSettings s = panel.settings();
        s.OutputFormat = format;
        s.BitrateMode = mode;
        // The setting says "in the input's folder", the column says "a folder was chosen", hence
        // the negation.
        s.OutDirIsInDir = !outDir;
        s.TimeStart = start;
        s.TimeEnd = end;
        panel.setSettings(s);
        panel.applyRules(cue);
        // QTEST compares with the column of that name in the current row, so the expected value
        // needs no QFETCH.
        QTEST(enabledControls(&panel), "enabled");
        // Disabled controls keep their values.
        QCOMPARE(panel.settings().OutputFormat, format);
        QCOMPARE(panel.settings().TimeStart, start);
    }

    // Choosing a format on the drop-down shows its own setting in place of MP3's boxes, with
    // the range and default it takes, and the sampling list offers the rates its encoder takes.
    void formatControls_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("range"); // minimum, maximum, default; empty for none
        QTest::addColumn<QString>("sampling"); // what 44100 Hz becomes
        QTest::addColumn<int>("rates");        // entries of the sampling list besides Auto
        // WAV shows the same boxes as MP3; rules_data() has them disabled for it, so they are
        // visible but cannot be used.
        const QString lame =
            QStringLiteral("cbBitrateMode cbPresets cbAudioBitrate btnInfoAudioBitrates");
        QTest::newRow("MP3") << "MP3" << lame << QList<int>{} << "44100" << 9;
        QTest::newRow("WAV") << "WAV" << lame << QList<int>{} << "44100" << 9;
        QTest::newRow("FLAC") << "FLAC"
                              << "udFlacLevel" << QList<int>{0, 8, 5} << "44100" << 9;
        // Opus is the one row where 44100 is not offered: the choice falls back to Auto, and five
        // rates remain instead of nine.
        QTest::newRow("Opus") << "Opus"
                              << "udOpusBitrate" << QList<int>{32, 512, 160} << "Auto" << 5;
        QTest::newRow("AAC") << "AAC"
                             << "udAacBitrate" << QList<int>{64, 320, 256} << "44100" << 9;
        QTest::newRow("Ogg Vorbis") << "Ogg Vorbis"
                                    << "udVorbisQuality" << QList<int>{-1, 10, 6} << "44100" << 9;
    }

    // Starts from MP3's settings with 44100 Hz, picks the row's format on the drop-down and then
    // goes back to the first entry.
    void formatControls()
    {
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QFETCH(QList<int>, range);
        EncoderPanel panel(m_params, QDir::tempPath());
        panel.PrepareControls(m_strings);
        panel.SetLang(m_strings);
        EncoderSettings s = panel.settings();
        s.AudioSampling = QStringLiteral("44100");
        panel.setSettings(s);
        panel.applyRules(false);
        // The panel reports that an input of the rules has changed, and the test answers with
        // applyRules. Without this connection the choice below would not bring the format's own
        // controls up.
        connect(&panel, &EncoderPanel::rulesInputChanged, &panel, [&] { panel.applyRules(false); });
        auto *box = child<QComboBox>(&panel, "cbOutputFormat");
        box->setCurrentText(format);
        // On a drop-down that cannot be edited, setCurrentText ignores a text it does not hold, so
        // a misspelt format would otherwise test the old one.
        QCOMPARE(box->currentText(), format);
        QTEST(shownControls(&panel), "shown");
        auto *sampling = child<QComboBox>(&panel, "cbAudioSampling");
        QTEST(sampling->currentText(), "sampling");
        // The entry for Auto is taken off, leaving the number of rates.
        QTEST(sampling->count() - 1, "rates");
        QCOMPARE(panel.settings().AudioSampling, sampling->currentText());
        if (!range.isEmpty()) {
            // Formats with a range show a single control, so the expected string is at the same
            // time the object name of the spin box.
            auto *spin = child<QSpinBox>(&panel, qPrintable(shown));
            // The value is the default because the test has set nothing but the sampling rate.
            QCOMPARE((QList<int>{spin->minimum(), spin->maximum(), spin->value()}), range);
            QVERIFY(!spin->toolTip().isEmpty());
            // The label's name is built from the spin box's: udFlacLevel without its first two
            // letters gives lblFlacLevel.
            const QString label = QStringLiteral("lbl") + shown.mid(2);
            QVERIFY(!child<QLabel>(&panel, qPrintable(label))->text().isEmpty());
        }
        // MP3 again brings its boxes back, and the full list of rates.
        box->setCurrentIndex(0);
        QCOMPARE(shownControls(&panel), QStringLiteral("cbBitrateMode cbPresets cbAudioBitrate "
                                                       "btnInfoAudioBitrates"));
        // Auto and the nine rates make ten. After Opus this shows that the shortened list is
        // filled up again.
        QCOMPARE(sampling->count(), 10);
    }

    // The track gain needs a format that takes tags; the album gain needs the track gain.
    void replayGainRules_data()
    {
        // The formats are given by index. In the second column 0 is off, 1 is the track gain and 2
        // is track and album gain.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("replayGain");
        QTest::addColumn<bool>("track");
        QTest::addColumn<bool>("album");
        QTest::addColumn<bool>("disc"); // the peak follows the album box's enabled state
        QTest::newRow("MP3, off") << 0 << 0 << true << false << false;
        QTest::newRow("MP3, album") << 0 << 2 << true << true << true;
        // The album gain is asked for, but a format without tags has nowhere to store it, so all
        // the boxes are off.
        QTest::newRow("WAV has no tags") << 1 << 2 << false << false << false;
        QTest::newRow("FLAC, track") << 2 << 1 << true << true << false;
        QTest::newRow("AAC, off") << 4 << 0 << true << false << false;
    }

    // Besides the enabled states this checks that a disabled box does not lose its value.
    void replayGainRules()
    {
        QFETCH(int, format);
        QFETCH(int, replayGain);
        EncoderPanel panel(m_params, QDir::tempPath());
        panel.PrepareControls(m_strings);
        EncoderSettings s = panel.settings();
        s.OutputFormat = format;
        s.ReplayGain = replayGain;
        panel.setSettings(s);
        panel.applyRules(false);
        QTEST(child<QCheckBox>(&panel, "chReplayGainTrack")->isEnabled(), "track");
        QTEST(child<QCheckBox>(&panel, "chReplayGainAlbum")->isEnabled(), "album");
        QTEST(child<QComboBox>(&panel, "cbReplayGainPeak")->isEnabled(), "album");
        QTEST(child<QComboBox>(&panel, "cbReplayGainDisc")->isEnabled(), "disc");
        // For WAV the value is still 2 although its boxes are disabled, so it is back in force
        // once a format with tags is chosen.
        QCOMPARE(panel.settings().ReplayGain, replayGain);
        // The tag choices go with the format's tags, as the track gain does.
        QTEST(child<QCheckBox>(&panel, "chTagAll")->isEnabled(), "track");
        QTEST(child<QSpinBox>(&panel, "sbCoverMaxSize")->isEnabled(), "track");
    }

    // Goes through the boxes by clicks, so the setting has to be put together from them: none
    // gives 0, track 1, track and album 2.
    void replayGainFollowsTheBoxes()
    {
        EncoderPanel panel(m_params, QDir::tempPath());
        panel.PrepareControls(m_strings);
        panel.applyRules(false);
        QSignalSpy changed(&panel, &EncoderPanel::rulesInputChanged);
        connect(&panel, &EncoderPanel::rulesInputChanged, &panel, [&] { panel.applyRules(false); });
        auto *track = child<QCheckBox>(&panel, "chReplayGainTrack");
        auto *album = child<QCheckBox>(&panel, "chReplayGainAlbum");
        track->click();
        // One click gives exactly one signal, even though the handler has run applyRules in
        // between; the rules must not emit it again.
        QCOMPARE(changed.count(), 1);
        QVERIFY(album->isEnabled());
        QCOMPARE(panel.settings().ReplayGain, 1);
        auto *disc = child<QComboBox>(&panel, "cbReplayGainDisc");
        QVERIFY(!disc->isEnabled());
        album->click();
        QCOMPARE(panel.settings().ReplayGain, 2);
        // The disc choice is tied to the album box being checked, whereas the album box itself
        // just needs the track box.
        QVERIFY(disc->isEnabled());
        disc->setCurrentIndex(1);
        child<QComboBox>(&panel, "cbReplayGainPeak")->setCurrentIndex(1);
        QCOMPARE(panel.settings().ReplayGainAlbum, 1);
        QCOMPARE(panel.settings().ReplayGainPeak, 1);
        // Without the track gain there is no album gain, though the box keeps its mark.
        track->click();
        QVERIFY(!album->isEnabled());
        QVERIFY(album->isChecked());
        // The setting counts the album box only together with the track box. Its mark remains, so
        // checking the track box again would give 2, not 1.
        QCOMPARE(panel.settings().ReplayGain, 0);
    }

    // Writes settings into the controls, reads them back and compares the whole structure, so a
    // field that no control holds would show up here.
    void settingsRoundTripThroughTheControls()
    {
        EncoderPanel panel(m_params, QDir::tempPath());
        panel.PrepareControls(m_strings);
        EncoderSettings s = DefaultEncoderSettings(m_strings.Main.Auto);
        s.OutDirIsInDir = false;
        s.OutDir = QStringLiteral("/out");
        s.OutputExists = 1;
        s.BitrateMode = 0;
        s.AudioBitrate = QStringLiteral("256");
        s.AudioSampling = QStringLiteral("48000");
        s.AudioChannelsIndex = 2;
        // The channel choice is kept as an index and as a text. Both must name the same entry, or
        // the settings read back would differ from those put in.
        s.AudioChannels = QStringLiteral("2 - Stereo");
        s.Volume = 0;
        s.TimeEnd = true;
        s.TimeEndM = 60;
        s.TimeEndMs = 999;
        s.AfterConversion = 2;
        panel.setSettings(s);
        QCOMPARE(panel.settings(), s);
        // Every format's own setting is kept, whichever format is chosen.
        s.OutputFormat = OutputFormatIndex(QStringLiteral("Opus"));
        // The four values differ from the defaults 5, 160, 256 and 6 that formatControls_data()
        // expects, so one that was dropped on the way would be noticed.
        s.FlacLevel = 8;
        s.OpusBitrate = 96;
        s.AacBitrate = 64;
        s.VorbisQuality = -1;
        s.ReplayGain = 2;
        s.ReplayGainPeak = 1;
        s.ReplayGainAlbum = 1;
        panel.setSettings(s);
        QCOMPARE(panel.settings(), s);
        s.OutputFormat = 0;
        s.ReplayGain = 1;
        panel.setSettings(s);
        // The format is now the first one, yet the values for FLAC, Opus, AAC and Vorbis must come
        // back unchanged.
        QCOMPARE(panel.settings(), s);
        QCOMPARE(child<QLabel>(&panel, "lblAudioVolume")->text(), QStringLiteral("0 %"));
        // A stored index outside a list leaves it without a selection.
        s.OutputExists = 7;
        panel.setSettings(s);
        // Index 7 selects nothing, and the panel reports -1 instead of the stored number, so
        // whoever reads the settings must be ready for it.
        QCOMPARE(panel.settings().OutputExists, -1);
        // Spinners hold their ranges.
        child<QSpinBox>(&panel, "udTimeStartM")->setValue(75);
        // The spin box ends at 60, so 75 is cut to 60.
        QCOMPARE(panel.settings().TimeStartM, 60);
    }

    // Switches the language with choices made. Fixed entries must turn up translated at the same
    // position, while a number stays as it is.
    void languageKeepsSelectionsAndTypedNumbers()
    {
        EncoderPanel panel(m_params, QDir::tempPath());
        panel.PrepareControls(m_strings);
        EncoderSettings s = panel.settings();
        s.AudioBitrate = QStringLiteral("192");
        // Auto is stored as its translated text, so after the switch the same choice has a
        // different text.
        s.AudioSampling = m_strings.Main.Auto;
        s.AfterConversion = 1;
        panel.setSettings(s);
        // Fields not assigned below keep their default texts; those assigned are the ones
        // compared.
        TAppStrings german;
        german.Main.Auto = QStringLiteral("Automatisch");
        german.Main.cbAfterConversion_CloseApplication = QStringLiteral("Programm beenden");
        german.Main.cpAudio = QStringLiteral("Audio-Einstellungen");
        german.Main.lblTimeMs = QStringLiteral("Millisekunden:");
        panel.SetLang(german);
        QCOMPARE(child<QComboBox>(&panel, "cbAudioBitrate")->currentText(), QStringLiteral("192"));
        QCOMPARE(child<QComboBox>(&panel, "cbAudioSampling")->currentText(),
                 QStringLiteral("Automatisch"));
        QCOMPARE(child<QComboBox>(&panel, "cbAudioChannels")->itemText(0),
                 QStringLiteral("Automatisch"));
        QCOMPARE(child<QComboBox>(&panel, "cbAfterConversion")->currentText(),
                 QStringLiteral("Programm beenden"));
        QCOMPARE(panel.panel(EncoderPanel::AudioPanel)->caption(),
                 QStringLiteral("Audio-Einstellungen"));
        QCOMPARE(child<QLabel>(&panel, "ledTimeEndMsLabel")->text(),
                 QStringLiteral("Millisekunden:"));
        // And back again.
        panel.SetLang(m_strings);
        // Going back shows that the selection rests on the position and not on a text, which has
        // changed twice.
        QCOMPARE(child<QComboBox>(&panel, "cbAfterConversion")->currentText(),
                 m_strings.Main.cbAfterConversion_CloseApplication);
    }

    // Covers how a stored entry is taken apart: a line break, a colour in brackets and the text
    // that is left.
    void pickerEntries()
    {
        ProfilePicker picker;
        // The first two entries are the fixed ones, the rest are profiles. Colours are added at
        // the end as [clb=...] for the background or [clf=...] for the text.
        picker.setEntries({m_strings.Main.cbProfile_TheLastSessionSettings,
                           m_strings.Main.cbProfile_DefaultSettings,
                           QStringLiteral("MP3 192\r\nfor the car [clb=200,230,255]"),
                           QStringLiteral("Loud [clf=255,000,000]"),
                           QStringLiteral("Odd [clb=20,30,40]")});
        QCOMPARE(picker.currentIndex(), 0);
        QCOMPARE(picker.itemText(2), QStringLiteral("MP3 192 for the car"));
        // The closed box joins the lines with a space, while entryText keeps the break, reduced to
        // a single line feed.
        QCOMPARE(picker.entryText(2), QStringLiteral("MP3 192\nfor the car"));
        QCOMPARE(picker.itemData(2, ProfileItemDelegate::BackgroundRole).value<QColor>(),
                 QColor(200, 230, 255));
        QCOMPARE(picker.itemData(3, ProfileItemDelegate::TextColorRole).value<QColor>(),
                 QColor(255, 0, 0));
        // The parts of a colour need three digits each: 20,30,40 is not taken as a colour, though
        // the bracket is still cut from the name.
        QVERIFY(!picker.itemData(4, ProfileItemDelegate::BackgroundRole).isValid());
        QCOMPARE(picker.itemText(4), QStringLiteral("Odd"));
        // Every entry is two lines tall, whatever its text.
        QStyleOptionViewItem option;
        option.font = picker.font();
        auto *delegate = qobject_cast<ProfileItemDelegate *>(picker.itemDelegate());
        QVERIFY(delegate);
        const int h = ProfileItemDelegate::entryHeight(picker.font());
        for (int i = 0; i < picker.count(); ++i)
            QCOMPARE(delegate->sizeHint(option, picker.model()->index(i, 0)).height(), h);
        // The height is two lines plus 4 pixels, so it follows the font.
        QCOMPARE(h, QFontMetrics(picker.font()).lineSpacing() * 2 + 4);
        // A language change replaces the fixed texts and keeps the selection.
        picker.setCurrentIndex(3);
        // Only the first two texts are replaced. The profile at index 3 stays selected.
        picker.setFixedTexts(QStringLiteral("Letzte Sitzung"), QStringLiteral("Standard"));
        QCOMPARE(picker.currentIndex(), 3);
        QCOMPARE(picker.itemText(1), QStringLiteral("Standard"));
    }

    // Long entries (a long translation, a long profile name) leave the side panel as narrow
    // as short ones: the drop-downs are sized by their minimum contents length.
    void longEntriesDoNotWidenThePanel()
    {
        const QString tail = QStringLiteral(", und zwar ohne vorher noch einmal nachzufragen");
        TAppStrings longer = m_strings;
        longer.Main.cbOutputExists_Rename += tail;
        longer.Main.cbAfterConversion_CloseWindows += tail;
        // Builds a new panel for every measurement, as a width left over from earlier entries
        // could hide a difference.
        const auto width = [this](const TAppStrings &strings, const QString &profile) {
            EncoderPanel panel(m_params, QDir::tempPath());
            panel.PrepareControls(strings);
            panel.SetLang(strings);
            panel.profilePicker()->setEntries({strings.Main.cbProfile_TheLastSessionSettings,
                                               strings.Main.cbProfile_DefaultSettings, profile});
            return panel.minimumSizeHint().width();
        };
        // The long case lengthens entries in three drop-downs, two by translation and one by the
        // profile's name. Equal widths mean that none of them takes its size from its longest
        // entry.
        QCOMPARE(width(longer, QStringLiteral("MP3 V0 for the car stereo in the old van") + tail),
                 width(m_strings, QStringLiteral("MP3")));
    }
};

// Supplies main() with a QApplication, which the widgets need; the include below brings in the moc
// output for the class defined above.
QTEST_MAIN(TestEncoderPanel)
#include "tst_encoderpanel.moc"
