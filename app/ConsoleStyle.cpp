#include "app/ConsoleStyle.h"

QString ConsoleStyle::styleSheet()
{
    return QStringLiteral(R"(
QWidget { font-family: "WenQuanYi Micro Hei"; font-size: 12px; color: #3b1a14; }
*[consoleCard="true"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffbf3, stop:1 #faeede);
    border: 1px solid #c9973e; border-radius: 9px;
}
QLabel { background: transparent; }
QLineEdit, QSpinBox, QComboBox {
    background: #ffffff; border: 1px solid #d3b58a; border-radius: 4px; padding: 2px 6px;
    selection-background-color: #b3202c; selection-color: #ffffff;
}
QLineEdit:focus, QComboBox:focus { border: 1px solid #b3202c; }
QLineEdit:disabled { background: #f1ebe4; color: #8a7a70; }
QGroupBox { border: 1px solid #d8bd8f; border-radius: 6px; margin-top: 10px; padding-top: 6px; font-weight: bold; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #9c1c24; }
QRadioButton, QCheckBox { background: transparent; spacing: 5px; }
QListWidget, QTreeWidget, QTableView, QTreeView, QListView {
    background: rgba(255, 255, 255, 235); border: 1px solid #d3b58a; border-radius: 4px;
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
    color: #fff4d6; border: 1px solid #6e1119; border-radius: 5px; padding: 4px 12px; font-weight: bold;
}
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e0434d, stop:1 #a31d28); }
QPushButton:disabled { background: #c9b8b0; color: #f4eee9; border-color: #b0a098; }
QToolTip { background: #fff8e6; color: #3b1a14; border: 1px solid #c9973e; padding: 4px; }
)");
}
