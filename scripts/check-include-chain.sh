#!/usr/bin/env bash
# Fails when a core folder includes a folder higher in the chain, or when code
# outside a ui/ folder includes a Qt header. The linker refuses calls up the
# chain; this also refuses the headers, which the linker never sees.
set -u
top="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$top" || exit 2
chain=(platform records administration exchange printing groups reports app)
status=0
for ((i = 0; i < ${#chain[@]}; i++)); do
  [ -d "src/${chain[$i]}" ] || continue
  for ((j = i + 1; j < ${#chain[@]}; j++)); do
    # A core folder's code, and its ui/ folder too: a lower ui library links no higher one.
    hits=$(grep -rn --include='*.h' --include='*.cpp' "#include \"${chain[$j]}/" "src/${chain[$i]}")
    if [ -n "$hits" ]; then
      echo "src/${chain[$i]} includes the higher folder ${chain[$j]}/:"
      echo "$hits"
      status=1
    fi
  done
done
qt=$(grep -rnE --include='*.h' --include='*.cpp' '#include <Q[A-Za-z]*>|#include <Qt[A-Za-z]*/' src | grep -v '^src/[^:]*/ui/')
if [ -n "$qt" ]; then
  echo "Qt included outside a ui/ folder:"
  echo "$qt"
  status=1
fi
[ $status -eq 0 ] && echo "include chain: ok"
exit $status
