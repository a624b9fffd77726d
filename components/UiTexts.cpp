/*
 * Looks up each table row's widget by object name and writes the row's text in the chosen
 * language, as a caption through its class's own setter or as a tooltip.
 */
#include "components/UiTexts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

void UiTexts::apply(QWidget *root, const UiText *texts, std::size_t count, int language)
{
    for (std::size_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(texts[i].control);
        // Only 2 picks English; any other value, 0 included, gives Chinese.
        const QString text = QString::fromUtf8(language == 2 ? texts[i].en : texts[i].zh);
        // findChild() searches all descendants but not root itself, hence the name comparison
        // first.
        QWidget *w = root->objectName() == name ? root : root->findChild<QWidget *>(name);
        // A null w fails every cast, so a missing control is passed over.
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            group->setTitle(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setPlaceholderText(text);
    }
}

void UiTexts::applyTips(QWidget *root, const UiText *tips, std::size_t count, int language)
{
    for (std::size_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(tips[i].control);
        // No cast by class here: any QWidget can carry a tooltip.
        if (QWidget *w = root->objectName() == name ? root : root->findChild<QWidget *>(name))
            w->setToolTip(QString::fromUtf8(language == 2 ? tips[i].en : tips[i].zh));
    }
}

QString UiTexts::saveTip(int language)
{
    return language == 2 ? QStringLiteral("Click to save the settings.") : QStringLiteral("点击保存设置内容.");
}
