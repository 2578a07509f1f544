#pragma once

#include <QDialog>

class CueModel;
class ListView;
class QAction;
class QLabel;
class QLineEdit;
class TAppStrings;

// Edits the texts of one track row of the CUE page before a run: number, title, performer,
// audio file, start and duration. It works on the page's rows, so an edit reaches the names,
// the tags and the cut of the next run. No text is checked: what is typed is what is used.
class FormCueTracks : public QDialog
{
    Q_OBJECT
public:
    FormCueTracks(CueModel &model, ListView &list, const TAppStrings &strings,
                  QWidget *parent = nullptr);

    void SetLang();
    void GetInfoFromItem(int row); // -1 clears
    void ClearTrackInfo();
    int SelectedItemIndex() const;
    void InitControls();
    // Off during a run: the rows are what the run reads; the fields only show them then.
    void setChangesAllowed(bool on);

    QLineEdit *field(const QString &name) const;
    QAction *actPrev() const { return m_actPrev; }
    QAction *actNext() const { return m_actNext; }
    QAction *actSave() const { return m_actSave; }
    QAction *actCancel() const { return m_actCancel; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void recolour();
    void save();
    void cancel();
    void move(int delta);

    CueModel &m_model;
    ListView &m_list;
    const TAppStrings &m_strings;
    QLineEdit *m_fields[6];
    QLabel *m_labels[6];
    QAction *m_actPrev;
    QAction *m_actNext;
    QAction *m_actSave;
    QAction *m_actCancel;
    bool m_changesAllowed = true;
};
