#pragma once
#include <QString>
#include <cstddef>

class QWidget;

// A control's caption in both languages; each panel keeps the table of its own controls.
struct UiText
{
    const char *control;
    const char *zh;
    const char *en;
};

// The language switch: gives every named control under root its caption in the language (1 Chinese,
// 2 English). Labels, buttons and group boxes take the text, an edit box its placeholder; a control the panel does
// not have is skipped.
class UiTexts
{
public:
    template <std::size_t N> static void apply(QWidget *root, const UiText (&texts)[N], int language)
    {
        apply(root, texts, N, language);
    }
    static void apply(QWidget *root, const UiText *texts, std::size_t count, int language);

    // The same for the controls' tooltips: each named control under root gets its tip in the language.
    template <std::size_t N> static void applyTips(QWidget *root, const UiText (&tips)[N], int language)
    {
        applyTips(root, tips, N, language);
    }
    static void applyTips(QWidget *root, const UiText *tips, std::size_t count, int language);

    // The tip every panel's save button carries.
    static QString saveTip(int language);
};
