#pragma once

#include <QDialog>

class QAction;
class QLabel;
class TAppStrings;

// The release date as the language writes dates (English: as the product states it).
QString ReleaseDateIn(const QString &languageName);

// The product's name, version and release date, and two links that open in the browser
// with the interface language as the "Lang" query parameter.
class FormAbout : public QDialog
{
    Q_OBJECT
public:
    FormAbout(const TAppStrings &strings, QWidget *parent = nullptr);
    void SetLang();
    // The addresses the two links open now.
    QString webLink() const;
    QString donationLink() const;
    QLabel *webLabel() const { return m_lblWWW; }
    QLabel *donationLabel() const { return m_lblDonation; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const TAppStrings &m_strings;
    QLabel *m_lblName;
    QLabel *m_lblVersion;
    QLabel *m_lblDate;
    QLabel *m_lblMaker;
    QLabel *m_lblWWW;
    QLabel *m_lblDonation;
};
