#!/usr/bin/env bash
# GCC 12 builds a broken coroutine frame for a co_await inside a condition or a larger expression
# (`if (!co_await x)`, `while (co_await x)`, `a && co_await x`): the program crashes when the coroutine resumes.
# A co_await must stand alone as a statement, give a variable its value, or be returned by co_return. Refused:
#   - a co_await anywhere else on a line (`if (!co_await x)`, `f(co_await x)`);
#   - a co_await followed by more of the expression (`x = co_await a && b`, `x = co_await a ? b : c`);
#   - two in one statement (`co_await a, co_await b`);
#   - a line that begins with co_await but continues a condition or an expression of the line before
#     (`if (ready &&` / `    co_await x)`).
# It fails when it finds no file to check.
# Usage: coroutine-awaits.sh [ROOT [FOLDER...]]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
shift || true
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(app state components draws media platform records formats tests bench)
paths=()
for f in "${folders[@]}"; do [ -d "$root/$f" ] && paths+=("$root/$f"); done
files=$( (grep -rlE '.' --include='*.cpp' --include='*.h' "${paths[@]}" 2>/dev/null || true) | sort)
if [ -z "$files" ]; then
  echo "no source files found under $root (${folders[*]}): nothing was checked"
  exit 1
fi
with_awaits=$(grep -lE 'co_await' $files 2>/dev/null || true)
if [ -z "$with_awaits" ]; then
  echo "no co_await found in $(wc -l <<< "$files") files under $root: nothing was checked"
  exit 1
fi

# shellcheck disable=SC2016
bad=$(perl -ne '
    BEGIN { $prev = ""; }
    if (eof) { $last = 1; }
    my $line = $_;
    chomp $line;
    my $code = $line;
    $code =~ s{//.*$}{};
    if ($code =~ /\bco_await\b/ && $code !~ /^\s*\*/) {
        my $why = "";
        if ($code !~ /^\s*co_await\b/ && $code !~ /^\s*co_return\s+co_await\b/ &&
            $code !~ /^\s*(?:[A-Za-z_:<>]+\s+)*[A-Za-z_][A-Za-z_0-9]*\s*=\s*co_await\b/) {
            $why = "inside a condition or expression";
        } else {
            # What follows the (first) co_await, with its bracketed parts taken out, must end the statement.
            (my $rest = $code) =~ s/^.*?\bco_await\b//;
            my $bal = qr/(\((?:[^()]++|(?-1))*\)|\[(?:[^\[\]]++|(?-1))*\]|\{(?:[^{}]++|(?-1))*\})/;
            1 while $rest =~ s/$bal//g;
            $rest =~ s/"(?:[^"\\]|\\.)*"//g;
            if ($rest =~ /\bco_await\b/) {
                $why = "two co_awaits in one statement";
            } elsif ($rest =~ /(&&|\|\||\?|==|!=|<=|>=|\+|(?<![-])-(?!>)|\*|\/|%|\^|\|)/) {
                $why = "followed by more of the expression";
            } elsif ($code =~ /^\s*co_await\b/ && $prev =~ /(&&|\|\||\(|,|!|\?|==|!=|<|>|\+|-|\*|\/|\||&|\^|%)\s*$/) {
                $why = "continues the condition or expression of the line before";
            }
        }
        print "$ARGV:$.: $why: $line\n" if $why;
    }
    $prev = $code if $code =~ /\S/;
    if (eof) { close ARGV; $prev = ""; }
' $with_awaits)
if [ -n "$bad" ]; then
  echo "co_await inside a condition or expression (write: const bool open = co_await ...; if (!open) ...):"
  echo "$bad"
  exit 1
fi
echo "every co_await stands alone ($(wc -l <<< "$with_awaits") files)"
