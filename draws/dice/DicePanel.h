#pragma once
#include <QPixmap>
#include <QJsonObject>
#include <QWidget>

#include <array>

class AppState;
class PictureButton;
class QLabel;
class QLineEdit;
class QPushButton;

// The dice settings panel (`色子设置外形框`): name, points and quantity of three prizes, the three face boxes
// of each row, and the pop-up picture path. Its edit boxes are the dice prize table for the whole run: the
// draw screen reads names, points and quantities from them while it runs and writes decreased quantities
// back. The face boxes always show the die faces of the points texts, however a text changes; double-clicking
// one puts the next face of one counter shared by all nine boxes into the matching character of the points text.
class DicePanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFaceBoxSize = 32;

    explicit DicePanel(AppState &state, QWidget *parent = nullptr);

    // Run by the console when the dice tile opens the panel: the face boxes from the points texts, and the
    // tool tips.
    Q_INVOKABLE void prepareOpening();
    // `图形按钮3`: checks and selects the dice mode; false when a message refused it.
    bool save();
    // A double-click on the face box of a prize (1 to 3) and die (1 to 3).
    void cycleFace(int prize, int die);
    // `按钮1`: the open-file dialog; its path, or the empty text when cancelled, fills the picture path.
    void browsePicture();

    QLineEdit *nameBox(int prize) const;     // `编辑框52`, `编辑框54`, `编辑框56`
    QLineEdit *pointsBox(int prize) const;   // `色1奖编辑框` … `色3奖编辑框`
    QLineEdit *quantityBox(int prize) const; // `编辑框53`, `编辑框55`, `编辑框57`
    QLabel *faceBox(int prize, int die) const;
    // The face a face box shows (1 to 6), 0 when empty.
    int shownFace(int prize, int die) const;
    QLineEdit *picturePathBox() const { return m_picturePath; }
    int faceCounter() const { return m_faceCounter; }

    // The setup the event file keeps (its kept controls). restoreSetup puts one back; what it cannot read takes
    // its value from `defaults` (a setup() of the new panel). False when some of it could not be read.
    QJsonObject setup() const;
    bool restoreSetup(const QJsonObject &setup, const QJsonObject &defaults);

    // The built-in die faces: the small ones of this panel and the prize strip, the large ones of the dice.
    static QPixmap smallFace(int face);
    static QString largeFaceResource(int face);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRows();
    void buildPicturePath();
    void showFace(QLabel *box, int face);
    void showRowFaces(int row);
    void applyLanguage(int language);
    void describeTips(int language);

    AppState &m_state;
    std::array<QLineEdit *, 3> m_names{};
    std::array<QLineEdit *, 3> m_points{};
    std::array<QLineEdit *, 3> m_quantities{};
    std::array<std::array<QLabel *, 3>, 3> m_faces{};
    QLabel *m_heading = nullptr;
    QLabel *m_captions = nullptr;
    QLineEdit *m_picturePath = nullptr;
    QPushButton *m_browse = nullptr;
    PictureButton *m_saveButton = nullptr;
    int m_faceCounter = 0;
};
