/*
 * Splits a form body at its boundary lines and reads the part headers a form uses. boundaryOf()
 * takes the boundary from the request's Content-Type, and parse() walks the body with one position
 * that stands just past a boundary at the top of each round. Both use parseHeaderValue() for
 * values with parameters. A body that breaks the format makes parse() return false, possibly with
 * earlier parts already in the list.
 */
#include "formats/MultipartForm.h"

namespace {

constexpr qsizetype kMaxPartHeadBytes = 4096;

// The parameters of a header value such as `form-data; name="a"; filename="b.jpg"`: the value before the
// first ";" and each name=value after it (names in lower case, quotes removed, backslash escapes undone).
struct HeaderValue
{
    QByteArray value;
    QList<QPair<QByteArray, QByteArray>> parameters;

    // Takes the first match; `present` tells a missing parameter from one with an empty value.
    QByteArray parameter(const QByteArray &name, bool *present = nullptr) const
    {
        for (const auto &p : parameters) {
            if (p.first == name) {
                if (present)
                    *present = true;
                return p.second;
            }
        }
        if (present)
            *present = false;
        return {};
    }
};

// Each round starts with i on a ";". A trailing ";" is accepted, while a parameter without "=",
// without a name or with an open quote fails the whole value.
bool parseHeaderValue(const QByteArray &text, HeaderValue *out)
{
    qsizetype i = text.indexOf(';');
    out->value = (i < 0 ? text : text.left(i)).trimmed().toLower();
    while (i >= 0 && i < text.size()) {
        ++i; // past ';'
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            break;
        const qsizetype eq = text.indexOf('=', i);
        if (eq < 0)
            return false;
        const QByteArray name = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QByteArray value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                // A backslash takes the next character as it is, so a quoted a\"b gives a"b and
                // the inner quote does not close the value.
                if (c == '\\' && i < text.size()) {
                    value += text[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                return false;
            // Whatever stands between the closing quote and the next ";" is skipped.
            while (i < text.size() && text[i] != ';')
                ++i;
        } else {
            const qsizetype end = text.indexOf(';', i);
            value = (end < 0 ? text.mid(i) : text.mid(i, end - i)).trimmed();
            i = end < 0 ? text.size() : end;
        }
        if (name.isEmpty())
            return false;
        out->parameters.append({name, value});
    }
    return true;
}

bool isBoundaryChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("'()+_,-./:=? ").contains(c);
}

} // namespace

QByteArray MultipartForm::boundaryOf(const QByteArray &contentType)
{
    HeaderValue v;
    if (!parseHeaderValue(contentType, &v) || v.value != "multipart/form-data")
        return {};
    // The type and the parameter names were lowered, but the boundary keeps its case, as it must
    // match the body byte for byte.
    const QByteArray boundary = v.parameter("boundary");
    if (boundary.isEmpty() || boundary.size() > 70 || boundary.endsWith(' '))
        return {};
    for (const char c : boundary) {
        if (!isBoundaryChar(c))
            return {};
    }
    return boundary;
}

bool MultipartForm::parse(const QByteArray &body, const QByteArray &boundary, QList<Part> *parts, int maxParts)
{
    parts->clear();
    if (boundary.isEmpty())
        return false;
    const QByteArray dash = "--" + boundary;
    // The CR LF before a boundary belongs to the delimiter, so it does not end up in the part's
    // data.
    const QByteArray delimiter = "\r\n" + dash;
    // The first delimiter opens the body (a preamble before it is allowed and ignored).
    qsizetype at = dash.size();
    if (!body.startsWith(dash)) {
        at = body.indexOf(delimiter);
        if (at < 0)
            return false;
        at += delimiter.size();
    }
    for (;;) {
        if (body.mid(at, 2) == "--")
            return true; // the closing delimiter; an epilogue after it is ignored
        // Transport padding, then CR LF.
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t'))
            ++at;
        if (body.mid(at, 2) != "\r\n")
            return false;
        at += 2;
        // Checked after the closing delimiter, so a body with exactly maxParts parts still passes.
        if (parts->size() >= maxParts)
            return false;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        // A part with no header fields at all starts straight with its empty line.
        const bool noHeaders = body.mid(at, 2) == "\r\n";
        // Without header fields headEnd may point at an empty line inside the data, so it is not
        // used.
        if (!noHeaders && (headEnd < 0 || headEnd - at > kMaxPartHeadBytes))
            return false;
        Part part;
        const QList<QByteArray> lines = noHeaders ? QList<QByteArray>() : body.mid(at, headEnd - at).split('\n');
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return false;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                HeaderValue v;
                if (!parseHeaderValue(value, &v) || v.value != "form-data")
                    return false;
                part.name = v.parameter("name");
                // Presence decides, not content: a part sent with filename="" still counts as a
                // file.
                part.fileName = v.parameter("filename", &part.isFile);
            } else if (name == "content-type") {
                part.contentType = value.toLower();
            }
        }
        at = noHeaders ? at + 2 : headEnd + 4;
        // An empty part has its delimiter right at this position and yields empty data.
        const qsizetype end = body.indexOf(delimiter, at);
        if (end < 0)
            return false;
        part.data = body.mid(at, end - at);
        parts->append(part);
        at = end + delimiter.size();
    }
}

// The pointer leads into the caller's list and holds only while that list is left unchanged.
const MultipartForm::Part *MultipartForm::find(const QList<Part> &parts, const QByteArray &name)
{
    for (const Part &p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}
