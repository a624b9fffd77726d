#include "draws/game/PrizeQuantity.h"

#include "formats/Gbk.h"

#include <algorithm>
#include <cmath>

double PrizeQuantity::readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

bool PrizeQuantity::isAvailable(const QString &quantityText)
{
    return Gbk::encode(quantityText) > QByteArrayLiteral("0");
}

bool PrizeQuantity::allUsedUp(const QStringList &quantityTexts)
{
    return std::none_of(quantityTexts.begin(), quantityTexts.end(), &PrizeQuantity::isAvailable);
}

QString PrizeQuantity::decimal(double value)
{
    // Never "-0": a quantity of nothing reads "0", the one text every rule treats as used up.
    return value == 0 ? QStringLiteral("0") : QString::number(value, 'g', 15);
}

QString PrizeQuantity::decreased(const QString &quantityText)
{
    return decimal(readNumber(quantityText) - 1);
}

QString PrizeQuantity::canonicalQuantity(const QString &quantityText)
{
    return decimal(std::max(0.0, readNumber(quantityText)));
}

int PrizeQuantity::ratioFromText(const QString &text)
{
    const double value = std::trunc(readNumber(text));
    if (!(value >= 1.0))
        return 1;
    // A cycle longer than anyone will ever play; keeps the draw of its position within int.
    constexpr double kLongest = 1'000'000'000.0;
    return static_cast<int>(std::min(value, kLongest));
}
