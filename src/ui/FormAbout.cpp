/*
 * Shows a small window with the program's name, version, release date, maker and two clickable
 * links. The constructor builds the labels once, and SetLang fills in their text, so it has to run
 * before a link address is asked for and again after a language change. The link addresses are
 * read back from the labels rather than stored separately. An event filter on the two link labels
 * handles hover and clicks, and a style or palette change recomputes their colours.
 */
#include "ui/FormAbout.h"

#include "common/Product.h"
#include "lang/AppStrings.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/OpenLink.h"
#include "ui/UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A pixelSize of 0 keeps the default font size. The label has no parent yet; adding it to the
// panel's layout gives it one.
QLabel *centred(const char *name, int pixelSize = 0, bool bold = false)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter);
    QFont f = label->font();
    if (pixelSize)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

void colour(QLabel *label, const QColor &c)
{
    // The palette below holds the adjusted colour, so the requested one is kept as a property.
    // changeEvent starts from it each time, and adjustments do not pile up over several style
    // changes.
    label->setProperty("wantedColour", c);
    // On the panel's base colour a label draws with the text role.
    const QColor readable = ReadableColor(c, QApplication::palette(label).color(QPalette::Base));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, readable);
    p.setColor(QPalette::Text, readable);
    label->setPalette(p);
}

// "?Lang=" and the language's English name, as the pages expect it.
QString withLanguage(const QString &address, const TAppStrings &strings)
{
    // The address must not have a query of its own, as "?" is always added. Percent encoding keeps
    // a space in the name valid: "A B" becomes "A%20B".
    return address + QStringLiteral("?Lang=") +
           QString::fromUtf8(QUrl::toPercentEncoding(strings.LanguageName));
}

} // namespace

FormAbout::FormAbout(const TAppStrings &strings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_strings(strings)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowIcon(AppIcon());
    setModal(false);
    auto *icon = new QLabel;
    icon->setAlignment(Qt::AlignHCenter);
    icon->setPixmap(AppIcon().pixmap(64, 64));
    m_lblName = centred("lblName", 21, true);
    m_lblVersion = centred("lblVersion", 15);
    m_lblDate = centred("lblDate");
    m_lblMaker = centred("lblMaker");
    m_lblWWW = centred("lblWWW");
    colour(m_lblWWW, QColor(0, 0, 220));
    m_lblDonation = centred("lblDonation", 12, true);
    colour(m_lblDonation, QColor(200, 0, 0));
    for (QLabel *link : {m_lblWWW, m_lblDonation}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    auto *panel = new QWidget;
    // Without the automatic fill a plain widget would not paint the base colour that the link
    // colours are matched against.
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(30, 20, 30, 20);
    inner->setSpacing(6);
    for (QWidget *w : {static_cast<QWidget *>(icon), static_cast<QWidget *>(m_lblName),
                       static_cast<QWidget *>(m_lblVersion), static_cast<QWidget *>(m_lblDate),
                       static_cast<QWidget *>(m_lblMaker), static_cast<QWidget *>(m_lblWWW),
                       static_cast<QWidget *>(m_lblDonation)})
        inner->addWidget(w);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // The window follows its size hint, so it grows or shrinks when SetLang changes the texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1)}) {
        auto *close = new QAction(this);
        close->setShortcut(key);
        // Hiding keeps the dialog and its labels alive, so it can be shown again.
        connect(close, &QAction::triggered, this, &QDialog::hide);
        addAction(close);
    }
    SetLang();
}

QString ReleaseDateIn(const QString &languageName)
{
    // The C locale reads English month names whatever the user's system language is.
    const QDate date = QLocale::c().toDate(Product::ReleaseDate, QStringLiteral("MMMM d, yyyy"));
    if (!date.isValid() || languageName.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
        return Product::ReleaseDate;
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        // Qt's language names are English, so the match needs a name such as "German". A name Qt
        // does not know ends the loop and leaves the date in English.
        if (QLocale::languageToString(language).compare(languageName, Qt::CaseInsensitive) != 0)
            continue;
        // The language's long date without its weekday.
        const QLocale locale(language);
        QString format = locale.dateFormat(QLocale::LongFormat);
        // "dddd, d. MMMM yyyy" becomes "d. MMMM yyyy", so March 5 gives "5. März" and the year.
        // Trimming drops a space left over when the weekday came last.
        format.remove(QRegularExpression(QStringLiteral("dddd[,\\s]*")));
        return locale.toString(date, format.trimmed());
    }
    return Product::ReleaseDate;
}

void FormAbout::SetLang()
{
    setWindowTitle(m_strings.About.Caption);
    m_lblName->setText(Product::Name);
    m_lblVersion->setText(m_strings.About.lblVersion + QLatin1Char(' ') + Product::Version);
    m_lblDate->setText(ReleaseDateIn(m_strings.LanguageName));
    m_lblMaker->setText(Product::Maker);
    m_lblWWW->setText(Product::HomePage);
    m_lblWWW->setToolTip(Product::HomePage);
    m_lblDonation->setText(m_strings.About.Donation);
    m_lblDonation->setToolTip(Product::DonationPage);
}

QString FormAbout::webLink() const
{
    return withLanguage(m_lblWWW->text(), m_strings);
}

QString FormAbout::donationLink() const
{
    // The visible text is a translated phrase, so the address comes from the tool tip.
    return withLanguage(m_lblDonation->toolTip(), m_strings);
}

void FormAbout::changeEvent(QEvent *event)
{
    // Recolouring sets the palettes of the labels, not of the dialog, so it does not trigger this
    // handler again.
    QDialog::changeEvent(event);
    // The links keep their colours readable when the style changes.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::PaletteChange)
        for (QLabel *link : {m_lblWWW, m_lblDonation})
            colour(link, link->property("wantedColour").value<QColor>());
}

bool FormAbout::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        QFont f = label->font();
        f.setUnderline(event->type() == QEvent::Enter);
        label->setFont(f);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        OpenOrSay(this, QUrl(label == m_lblWWW ? webLink() : donationLink()), m_strings);
        // The release is consumed here, while enter and leave go on to the label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
