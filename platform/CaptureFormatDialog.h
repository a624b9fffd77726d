#pragma once
#include "platform/CaptureSource.h"

#include <QDialog>

class QComboBox;
class QLabel;

// The video format dialog of a capture source: its resolutions and frame rates, the current one chosen.
class CaptureFormatDialog : public QDialog
{
    Q_OBJECT
public:
    CaptureFormatDialog(const QString &sourceName, const QList<CaptureFormat> &formats, const CaptureFormat &current,
                        QWidget *parent = nullptr);

    CaptureFormat chosenFormat() const;
    QComboBox *formatList() const { return m_list; }

private:
    QList<CaptureFormat> m_formats;
    QComboBox *m_list = nullptr;
};
