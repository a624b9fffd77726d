/*
 * Words a format by its maximum rate, else its minimum: 30.003 gives "30", 29.97 stays "29.97".
 */
#include "platform/CaptureSource.h"

#include <cmath>

QString CaptureFormat::text() const
{
    const double rate = maxFrameRate > 0 ? maxFrameRate : minFrameRate;
    const QString fps =
        std::abs(rate - std::round(rate)) < 0.01 ? QString::number(qRound(rate)) : QString::number(rate, 'f', 2);
    return QStringLiteral("%1×%2  %3 帧/秒").arg(resolution.width()).arg(resolution.height()).arg(fps);
}
