#!/bin/sh
# The strip of the packaged files, as Debian's own packages are stripped: the symbols, the compiler's notes and
# version comments go; the build id stays.
exec strip --remove-section=.comment --remove-section=.note "$@"
