#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// A fast reader of the big parts of a workbook (an .xlsx worksheet and its shared strings, an .ods
// content.xml), fed piece by piece as they inflate, which hands the start tags, end tags and character
// data it finds to the subclass that knows the part. A million-row sheet is over a hundred megabytes of
// markup: a general XML reader takes seconds for it, while these parts use a small, fixed set of
// elements that can be picked out of the UTF-8 bytes directly. Only the five predefined entities and
// character references are understood; no document type is read, so no entity can expand.
//
// Every step is linear in the bytes fed, and what is held between pieces is bounded: a tag, comment or
// character data of more than a megabyte is broken markup. A malformed reference ('&' not followed by one
// of the entities or a character reference and ';') is broken markup, as XML has it.
class MarkupScanner
{
public:
    virtual ~MarkupScanner() = default;

    // False when the markup is broken or something is over its bound: reading stops.
    bool feed(QByteArrayView piece);
    // Whether the part's root element ended (a cut-off part did not).
    bool complete() const { return m_ended && m_pending.isEmpty(); }
    bool tooLarge() const { return m_tooLarge; }
    bool broken() const { return m_broken; }

    // Text with the predefined entities and character references replaced; nullopt for a malformed
    // reference.
    static std::optional<QString> decode(QByteArrayView utf8);
    // The value of an attribute by its full name ("t") or by its name without a namespace prefix
    // ("value-type" for office:value-type); empty when the tag has none.
    static QByteArrayView attribute(QByteArrayView attributes, QByteArrayView name);
    static QByteArrayView localAttribute(QByteArrayView attributes, QByteArrayView name);

    // The most markup one tag, comment or piece of character data may take.
    static constexpr qsizetype maxMarkupBytes() { return qsizetype(1) << 20; }
    // A reference is at most "&#x", eight hexadecimal digits and ';' (leading zeros beyond that are refused).
    static constexpr qsizetype maxReferenceBytes() { return 13; }

protected:
    // Element names come without their namespace prefix.
    virtual void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) = 0;
    virtual void endElement(QByteArrayView name) = 0;
    // Character data as written, references not yet replaced (character data in CDATA comes escaped).
    virtual void characters(QByteArrayView text) = 0;

    bool m_ended = false;
    // Set by a subclass that has read all it wants: the rest of the part is not scanned.
    bool m_done = false;
    bool m_tooLarge = false;
    bool m_broken = false;

private:
    bool tag(QByteArrayView inner);
    static QByteArrayView findAttribute(QByteArrayView attributes, QByteArrayView name, bool local);

    QByteArray m_pending;
};
