/*
 * Supplies the one style sheet that gives the console its colours, borders and control shapes.
 * ConsoleWindow sets it on itself, from where it reaches the child widgets, and marks its pages
 * and panels with a dynamic property that the card rule selects. It has to be set before the
 * panels are built, because they measure their captions in the font it names.
 */
#include "app/ConsoleStyle.h"

// The card selector spells out the property name that cardProperty() returns, so the two must
// change together. Qt does not restyle a widget when a property changes after it was polished,
// which is why ConsoleWindow unpolishes and polishes each panel after marking it.
QString ConsoleStyle::styleSheet()
{
    // The first rule gives every widget light text, so each control with a cream background must
    // set a dark colour again or its text would hardly show. The cards' alpha of 236 out of 255
    // lets about 7% of the background picture through, and labels stay transparent to keep the
    // card's gradient whole. Radio indicators are 12px plus a 1px border on each side, 14px in
    // all, so a 7px radius makes them round; a change of size needs a new radius.
    return QStringLiteral(R"(
QWidget { font-family: "WenQuanYi Micro Hei"; font-size: 12px; color: #fff1c1; }
*[consoleCard="true"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(92, 14, 30, 236), stop:1 rgba(40, 8, 34, 236));
    border: 1px solid #c9973e; border-radius: 9px;
}
QLabel { background: transparent; }
QLineEdit, QSpinBox, QComboBox {
    background: #fffdf8; color: #3b1a14; border: 1px solid #c9973e; border-radius: 4px; padding: 2px 6px;
    selection-background-color: #b3202c; selection-color: #ffffff;
}
QLineEdit:focus, QComboBox:focus { border: 1px solid #ffd76a; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: border; width: 14px; background: #f4e6cc; border-left: 1px solid #c9973e;
}
QAbstractSpinBox::up-button { subcontrol-position: top right; border-top-right-radius: 4px; }
QAbstractSpinBox::down-button {
    subcontrol-position: bottom right; border-bottom-right-radius: 4px; border-top: 1px solid #e3cfa6;
}
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background: #ffe9b0; }
QAbstractSpinBox::up-arrow { image: url(:/pictures/console/spin_up.png); width: 8px; height: 5px; }
QAbstractSpinBox::down-arrow { image: url(:/pictures/console/spin_down.png); width: 8px; height: 5px; }
QLineEdit:disabled { background: #d9cfc6; color: #6a5a50; }
QComboBox QAbstractItemView { background: #fffdf8; color: #3b1a14; selection-background-color: #b3202c; }
QGroupBox { border: 1px solid rgba(201, 151, 62, 170); border-radius: 6px; margin-top: 10px; padding-top: 6px; color: #f6d98a; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #f6d98a; }
QRadioButton, QCheckBox { background: transparent; spacing: 6px; color: #fff1c1; }
QRadioButton::indicator, QCheckBox::indicator {
    width: 12px; height: 12px; border: 1px solid #e0b04a; background: #fffdf8;
}
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator { border-radius: 3px; }
QRadioButton::indicator:checked {
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 #b3202c, stop:0.55 #b3202c, stop:0.65 #fffdf8, stop:1 #fffdf8);
}
QCheckBox::indicator:checked { background: #b3202c; }
QListWidget, QTreeWidget, QTableView, QTreeView, QListView {
    background: #fffdf8; color: #3b1a14; border: 1px solid #c9973e; border-radius: 4px;
    selection-background-color: #b3202c; selection-color: #ffffff; gridline-color: #eadcc8;
    alternate-background-color: #fbf5ec;
}
QHeaderView::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #a3232c, stop:1 #6e1119);
    color: #ffe9b0; border: none; border-right: 1px solid #5a0d14; padding: 4px 6px; font-weight: bold;
}
QScrollBar:vertical { background: #f4ebe0; width: 12px; margin: 0; border-radius: 6px; }
QScrollBar::handle:vertical { background: #c9973e; min-height: 24px; border-radius: 6px; }
QScrollBar:horizontal { background: #f4ebe0; height: 12px; margin: 0; border-radius: 6px; }
QScrollBar::handle:horizontal { background: #c9973e; min-width: 24px; border-radius: 6px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c8313b, stop:1 #8d1520);
    color: #fff4d6; border: 1px solid #e0b04a; border-radius: 5px; padding: 4px 12px; font-weight: bold;
}
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e0434d, stop:1 #a31d28); }
QPushButton:disabled { background: #6a4a4e; color: #bfa9a0; border-color: #7a5a50; }
QToolTip { background: #fff8e6; color: #3b1a14; border: 1px solid #c9973e; padding: 4px; }
)");
}
