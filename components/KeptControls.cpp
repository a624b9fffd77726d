#include "components/KeptControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QJsonValue>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QStringList>
#include <QValidator>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

// Longer than any text a box of these panels means; a hand-edited file with a megabyte in one box is refused.
constexpr qsizetype kMaxText = 4096;
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

bool keptElsewhere(const QWidget *widget, const QWidget *panel)
{
    for (const QWidget *w = widget; w && w != panel; w = w->parentWidget()) {
        if (w->property(KeptControls::kNotKept).toBool())
            return true;
    }
    return false;
}

// The kept controls of a panel in the order they were made, each under its object name.
QList<QWidget *> keptControls(const QWidget *panel)
{
    QList<QWidget *> kept;
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Qt's own parts (the line edit inside a spin box) carry names of the form qt_…
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || keptElsewhere(w, panel))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!edit->isReadOnly())
                kept << w;
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->isCheckable())
                kept << w;
        } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            kept << w;
        }
    }
    return kept;
}

QJsonValue valueOf(const QWidget *w)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->isChecked();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentIndex();
    if (auto *spin = qobject_cast<const QSpinBox *>(w))
        return spin->value();
    if (auto *spin = qobject_cast<const QDoubleSpinBox *>(w))
        return spin->value();
    if (auto *time = qobject_cast<const QDateTimeEdit *>(w))
        return time->time().toString(kTimeFormat);
    return {};
}

// Sets the control when the value fits it; false (control unchanged) when it does not.
bool setValue(QWidget *w, const QJsonValue &value, const KeptControls::Check &check)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (!value.isString())
            return false;
        QString text = value.toString();
        if (text.size() > kMaxText || text.size() > edit->maxLength())
            return false;
        if (const QValidator *validator = edit->validator()) {
            int at = 0;
            if (validator->validate(text, at) != QValidator::Acceptable)
                return false;
        }
        if (check && !check(w->objectName(), text))
            return false;
        edit->setText(text);
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (!value.isBool())
            return false;
        // A radio button cannot be unchecked on its own; a group whose every button is off (no source chosen yet)
        // is put back so by lifting the group's rule for the moment.
        const bool exclusive = button->autoExclusive();
        if (!value.toBool() && exclusive && button->isChecked())
            button->setAutoExclusive(false);
        button->setChecked(value.toBool());
        button->setAutoExclusive(exclusive);
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const double index = value.toDouble(-2);
        if (!value.isDouble() || index != std::floor(index) || index < -1 || index >= combo->count())
            return false;
        combo->setCurrentIndex(static_cast<int>(index));
        return true;
    }
    if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        const double number = value.toDouble();
        if (!value.isDouble() || number != std::floor(number) || number < spin->minimum() || number > spin->maximum())
            return false;
        spin->setValue(static_cast<int>(number));
        return true;
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(w)) {
        const double number = value.toDouble();
        if (!value.isDouble() || !std::isfinite(number) || number < spin->minimum() || number > spin->maximum())
            return false;
        spin->setValue(number);
        return true;
    }
    if (auto *edit = qobject_cast<QDateTimeEdit *>(w)) {
        const QTime time = QTime::fromString(value.toString(), kTimeFormat);
        if (!value.isString() || !time.isValid() || time < edit->minimumTime() || time > edit->maximumTime())
            return false;
        edit->setTime(time);
        return true;
    }
    return false;
}

} // namespace

QJsonObject KeptControls::capture(const QWidget *panel)
{
    QJsonObject values;
    for (const QWidget *w : keptControls(panel)) {
        if (!values.contains(w->objectName()))
            values.insert(w->objectName(), valueOf(w));
    }
    return values;
}

QJsonObject KeptControls::setupOf(const QWidget *panel)
{
    return {{QStringLiteral("controls"), capture(panel)}};
}

bool KeptControls::restore(QWidget *panel, const QJsonObject &setup, const QJsonObject &defaults, const Check &check)
{
    return apply(panel, setup.value(QStringLiteral("controls")).toObject(),
                 defaults.value(QStringLiteral("controls")).toObject(), check);
}

KeptControls::Check KeptControls::numbers(const QList<const QWidget *> &boxes, double low, double high)
{
    QStringList names;
    for (const QWidget *box : boxes)
        names << box->objectName();
    return [names, low, high](const QString &name, const QString &text) {
        return !names.contains(name) || isNumberText(text, low, high);
    };
}

bool KeptControls::isNumberText(const QString &text, double low, double high)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    return ok && std::isfinite(number) && number >= low && number <= high;
}

bool KeptControls::apply(QWidget *panel, const QJsonObject &values, const QJsonObject &defaults, const Check &check)
{
    bool allRead = true;
    QList<QWidget *> buttons;
    const QList<QWidget *> controls = keptControls(panel);
    auto put = [&](QWidget *w) {
        const QString name = w->objectName();
        if (values.contains(name) && setValue(w, values.value(name), check))
            return;
        // A control the file does not name is newer than the file (a program updated since it was written):
        // it starts from its default like any new control, and the file is not called damaged for that.
        if (values.contains(name))
            allRead = false;
        setValue(w, defaults.value(name), {});
    };
    // Buttons last: a radio button checked by the file must not be unchecked by a later box's default.
    for (QWidget *w : controls) {
        if (qobject_cast<QAbstractButton *>(w))
            buttons << w;
        else
            put(w);
    }
    // Unchecked values first, so that the one checked radio button of a group is the last word.
    for (bool checkedPass : {false, true}) {
        for (QWidget *w : buttons) {
            const QJsonValue v = values.contains(w->objectName()) && values.value(w->objectName()).isBool()
                                     ? values.value(w->objectName())
                                     : defaults.value(w->objectName());
            if (v.toBool() == checkedPass)
                put(w);
        }
    }
    return allRead;
}

void KeptControls::watch(QWidget *panel, QObject *context, const std::function<void(bool typed)> &changed)
{
    // textEdited comes just before textChanged for a typed change; the pair counts once, as typed.
    auto typedBox = std::make_shared<QPointer<QLineEdit>>();
    for (QWidget *w : keptControls(panel)) {
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            QObject::connect(edit, &QLineEdit::textEdited, context, [typedBox, edit, changed] {
                *typedBox = edit;
                changed(true);
            });
            QObject::connect(edit, &QLineEdit::textChanged, context, [typedBox, edit, changed] {
                if (typedBox->data() == edit) {
                    *typedBox = nullptr;
                    return;
                }
                changed(false);
            });
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            QObject::connect(button, &QAbstractButton::toggled, context, [changed] { changed(false); });
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QObject::connect(combo, &QComboBox::currentIndexChanged, context, [changed] { changed(false); });
        } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            QObject::connect(spin, &QSpinBox::valueChanged, context, [changed] { changed(true); });
        } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(w)) {
            QObject::connect(spin, &QDoubleSpinBox::valueChanged, context, [changed] { changed(true); });
        } else if (auto *time = qobject_cast<QDateTimeEdit *>(w)) {
            QObject::connect(time, &QDateTimeEdit::timeChanged, context, [changed] { changed(true); });
        }
    }
}
