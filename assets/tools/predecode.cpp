// Build-time tool: the plain pixels of the pictures the console shows first (see formats/BuiltInPicture.h),
// decoded by the program's own decoder.
//   predecode IN OUT [IN OUT ...]
#include "formats/BuiltInPicture.h"
#include "formats/Picture.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: predecode IN OUT [IN OUT ...]\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString in = QString::fromLocal8Bit(argv[i]);
        const QString out = QString::fromLocal8Bit(argv[i + 1]);
        const QByteArray plain = BuiltInPicture::encode(Picture::load(in));
        if (plain.isEmpty()) {
            std::fprintf(stderr, "predecode: cannot decode %s\n", argv[i]);
            return 1;
        }
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(plain) != plain.size() || !file.commit()) {
            std::fprintf(stderr, "predecode: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
