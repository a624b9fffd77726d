/*
 * Shows the edit boxes for three prizes and the activity's length, and keeps the running activity
 * beside them so that both can be written out and read back. save() checks the boxes and selects
 * the poker mode; the getters read the boxes afresh at every call, so there is no second copy of
 * the settings to keep in step. An activity goes through beginActivity(), addRegistration() for
 * each card and endActivity(), and setupChanged tells a listener when setup() would give something
 * new. restoreSetup() takes such an object back. The best card is held outside the activity,
 * though setup() writes it only as part of one.
 */
#include "draws/poker/PokerPanel.h"

#include "state/AppState.h"
#include "components/UiTexts.h"
#include "components/PictureButton.h"
#include "components/KeptControls.h"

#include <QJsonArray>
#include "draws/game/PrizeQuantity.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>

namespace {

constexpr double kEpsilon = 0.0000001;
constexpr int kFirstRow = 58;
constexpr int kRowPitch = 46; // one caption line and one blank line
constexpr int kCaptionLeft = 34;
constexpr int kNameLeft = 124;
constexpr int kUnitLeft = 362;
constexpr int kNumberLeft = 414;

// Seven lines in either language: four captions with a blank line between each two. The label's
// height of 7 * 46 / 2 = 161 pixels depends on that count. At least two blanks must stand between
// a caption and its unit, because paintEvent() splits there.
QString rowsText(int language)
{
    return language == 2
               ? QStringLiteral("     One            Num\r\n\r\n     Two            Num\r\n\r\n   Three            "
                                "Num\r\n\r\n  Length          Hours")
               : QStringLiteral("一 等 奖            数量\r\n\r\n二 等 奖            数量\r\n\r\n三 等 奖            "
                                "数量\r\n\r\n活动时长            小时");
}

// `透明标签14`: one caption text of several lines, each line a row caption and a unit separated by blanks. The
// text stays exactly as given; it is shown in two columns, so the edit boxes between them line up in either
// language.
class RowCaptions : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        const QStringList lines = text().split(QStringLiteral("\r\n"));
        const int lineHeight = kRowPitch / 2;
        for (int i = 0; i < lines.size(); ++i) {
            // Only runs of two or more blanks split, so the single blanks inside "一 等 奖" stay part
            // of the caption. A blank line gives no parts and draws nothing, yet still takes its
            // 23 pixels, which puts the next caption 46 pixels below the last.
            const QStringList parts =
                lines[i].trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
            const QRect line(0, i * lineHeight, width(), lineHeight);
            // The right edge is pulled in by 380 - (124 - 34 - 6) = 296 pixels. That leaves 84 for
            // the caption, which so ends 6 pixels before the name box.
            if (!parts.isEmpty())
                p.drawText(line.adjusted(0, 0, -(width() - (kNameLeft - kCaptionLeft - 6)), 0),
                           Qt::AlignLeft | Qt::AlignVCenter, parts.first());
            if (parts.size() > 1)
                p.drawText(line.adjusted(kUnitLeft - kCaptionLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           parts.mid(1).join(QLatin1Char(' ')));
        }
    }
};

} // namespace

PokerPanel::PokerPanel(AppState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("扑克抽奖外形框"));
    resize(563, 296);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("透明标签13"));
    m_heading->setGeometry(0, 10, 563, 30);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #f6d98a;"));

    m_rows = new RowCaptions(this);
    m_rows->setObjectName(QStringLiteral("透明标签14"));
    m_rows->setGeometry(kCaptionLeft, kFirstRow, kNumberLeft - kCaptionLeft, 7 * kRowPitch / 2);
    m_rows->setStyleSheet(QStringLiteral("font-size: 14px; color: #fff1c1;"));

    static const char *const names[kPrizes] = {"数码相机", "电饭煲", "保温杯"};
    for (int i = 0; i < kPrizes; ++i) {
        const int top = kFirstRow + i * kRowPitch - 1;
        m_names[std::size_t(i)] = new QLineEdit(QString::fromUtf8(names[i]), this);
        m_names[std::size_t(i)]->setObjectName(QStringLiteral("编辑框%1").arg(72 + 2 * i));
        m_names[std::size_t(i)]->setGeometry(kNameLeft, top, 226, 26);
        m_quantities[std::size_t(i)] = new QLineEdit(QStringLiteral("2"), this);
        m_quantities[std::size_t(i)]->setObjectName(QStringLiteral("编辑框%1").arg(73 + 2 * i));
        m_quantities[std::size_t(i)]->setGeometry(kNumberLeft, top, 70, 26);
    }
    m_duration = new QLineEdit(QStringLiteral("1"), this);
    m_duration->setObjectName(QStringLiteral("编辑框78"));
    m_duration->setGeometry(kNumberLeft, kFirstRow + kPrizes * kRowPitch - 1, 70, 26);

    m_sealMark = new QLabel(this);
    m_sealMark->setObjectName(QStringLiteral("图片框19"));
    m_sealMark->setGeometry(563 - 25 - 8, 8, 25, 25);
    m_sealMark->setScaledContents(true);
    m_sealMark->hide();

    m_saveButton = new PictureButton(this);
    m_saveButton->setObjectName(QStringLiteral("图形按钮5"));
    m_saveButton->setGeometry(447, 226, 106, 62);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { save(); });

    // Has to follow the creation of the heading, the captions and the save button, since it writes
    // to all three. The connection below covers later changes only, hence this direct call.
    applyLanguage(m_state.uiLanguage());
    connect(&m_state, &AppState::uiLanguageChanged, this, &PokerPanel::applyLanguage);
}

void PokerPanel::applyLanguage(int language)
{
    m_heading->setText(language == 2 ? QStringLiteral("Poker-style setting") : QStringLiteral("扑克抽奖活动设置"));
    m_rows->setText(rowsText(language));
    m_rows->update();
    m_saveButton->setToolTip(UiTexts::saveTip(language));
}

// Names are checked first, so a missing one leaves the quantities as typed. One quantity other
// than zero is enough, and the duration is not checked here. The panel hides and the mode changes
// only after both checks have passed.
bool PokerPanel::save()
{
    const QString title = QStringLiteral("设置错误");
    for (QLineEdit *name : m_names) {
        if (name->text().isEmpty()) {
            Dialogs::show(this, QStringLiteral("奖品名称忘记写啦?"), title, MessageIcon::Warning);
            return false;
        }
    }
    // The rewrite stays even when the check below refuses the save.
    bool allZero = true;
    for (QLineEdit *quantity : m_quantities) {
        quantity->setText(PrizeQuantity::canonicalQuantity(quantity->text()));
        if (std::abs(PrizeQuantity::readNumber(quantity->text())) > kEpsilon)
            allZero = false;
    }
    if (allZero) {
        Dialogs::show(this, QStringLiteral("奖品数量不能都为零"), title, MessageIcon::Warning);
        return false;
    }
    hide();
    m_state.setDrawMode(6);
    return true;
}

// Prizes count from 1 and the array from 0, so prize 3 is m_names[2]. Any number outside 1 to 3
// gives null, which prizeName() turns into an empty text.
QLineEdit *PokerPanel::nameBox(int prize) const
{
    return prize >= 1 && prize <= kPrizes ? m_names[std::size_t(prize - 1)] : nullptr;
}

QLineEdit *PokerPanel::quantityBox(int prize) const
{
    return prize >= 1 && prize <= kPrizes ? m_quantities[std::size_t(prize - 1)] : nullptr;
}

QString PokerPanel::prizeName(int prize) const
{
    const QLineEdit *box = nameBox(prize);
    return box ? box->text() : QString();
}

double PokerPanel::quantity(int prize) const
{
    const QLineEdit *box = quantityBox(prize);
    return box ? PrizeQuantity::readNumber(box->text()) : 0.0;
}

QString PokerPanel::durationText() const
{
    return m_duration->text();
}

// The card is kept in any case. The signal is held back without an activity because setup() would
// then leave the best card out and give the same object as before.
void PokerPanel::setBestCard(const PokerCard &card)
{
    m_bestCard = card;
    if (m_activity)
        emit setupChanged();
}

// Replaces an activity already under way, registrations included. The best card is left alone, so
// the new activity starts with the one drawn earlier.
void PokerPanel::beginActivity(const QDateTime &end)
{
    m_activity = Activity{end, {}};
    emit setupChanged();
}

void PokerPanel::addRegistration(const PokerCard &card, const QString &phone)
{
    if (!m_activity)
        return;
    // The order of this list matters: among equal cards the earlier registration ranks higher.
    m_activity->registrations.append({card, phone});
    emit setupChanged();
}

void PokerPanel::endActivity()
{
    if (!m_activity)
        return;
    // Cleared before the signal, so a listener that calls setup() no longer finds an activity.
    m_activity.reset();
    emit setupChanged();
}

namespace {

// A card code of PokerCard::code() ("4013"), or no card.
PokerCard cardFromCode(const QString &code)
{
    // "4013" passes and is read as 4 and 13; "4113" fails on its second character. Digits that
    // toInt() cannot read become 0, and isValid() then decides.
    if (code.size() != 4 || code[1] != QLatin1Char('0'))
        return {};
    const PokerCard card{code.left(1).toInt(), code.mid(2).toInt()};
    return card.isValid() ? card : PokerCard{};
}

} // namespace

QJsonObject PokerPanel::setup() const
{
    QJsonObject setup = KeptControls::setupOf(this);
    if (m_activity) {
        QJsonArray registrations;
        for (const Registration &r : m_activity->registrations)
            registrations.append(QJsonArray{r.card.code(), r.phone});
        // Qt::ISODate writes whole seconds, so a restored end can lie up to a second before the
        // one set.
        setup.insert(QStringLiteral("activity"),
                     QJsonObject{{QStringLiteral("end"), m_activity->end.toString(Qt::ISODate)},
                                 {QStringLiteral("best"), m_bestCard.isValid() ? m_bestCard.code() : QString()},
                                 {QStringLiteral("registrations"), registrations}});
    }
    return setup;
}

bool PokerPanel::restoreSetup(const QJsonObject &setup, const QJsonObject &defaults)
{
    bool read = KeptControls::restore(
        this, setup, defaults, KeptControls::numbers({m_quantities[0], m_quantities[1], m_quantities[2], m_duration}));
    // Dropped before anything is read, so a setup without an activity, or with an unreadable one,
    // leaves none under way.
    m_activity.reset();
    const QJsonValue kept = setup.value(QStringLiteral("activity"));
    if (kept.isUndefined() || kept.isNull())
        return read;
    const QJsonObject activity = kept.toObject();
    Activity carried{QDateTime::fromString(activity.value(QStringLiteral("end")).toString(), Qt::ISODate), {}};
    bool whole = kept.isObject() && carried.end.isValid();
    for (const QJsonValue &v : activity.value(QStringLiteral("registrations")).toArray()) {
        const QJsonArray row = v.toArray();
        const PokerCard card = cardFromCode(row.at(0).toString());
        const QString phone = row.at(1).toString();
        // One bad row rejects the whole activity, not just itself. A row that is too short reads
        // as empty text and fails here too. The boxes restored above keep their values even then.
        whole = whole && card.isValid() && row.size() == 2 && !phone.isEmpty() && phone.size() <= 64;
        carried.registrations.append({card, phone});
    }
    const QString best = activity.value(QStringLiteral("best")).toString();
    whole = whole && (best.isEmpty() || cardFromCode(best).isValid());
    if (!whole)
        return false;
    m_activity = carried;
    m_bestCard = cardFromCode(best);
    return read;
}
