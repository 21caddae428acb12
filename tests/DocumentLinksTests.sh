#!/usr/bin/env bash
# Every picture and page the README and the documents link to exists, so a
# page that moves takes its links along.
#   DocumentLinksTests.sh SOURCE_DIR
set -euo pipefail
source=$1
status=0
for page in "$source"/README.md "$source"/docs/*.md; do
  dir=$(dirname "$page")
  # Markdown links and pictures: ](target), without a scheme or an anchor.
  while IFS= read -r target; do
    target=${target%%#*}
    [[ -z $target || $target == *://* || $target == mailto:* ]] && continue
    if [[ ! -e $dir/$target ]]; then
      echo "FAIL: ${page#"$source"/} links to $target, which does not exist"
      status=1
    fi
  done < <(grep -o '](\([^)]*\))' "$page" | sed -E 's/^\]\((.*)\)$/\1/')
done
# The README is the person's; it points developers at their reference.
grep -q '(docs/DEVELOPING.md)' "$source/README.md" || { echo "FAIL: the README does not link docs/DEVELOPING.md"; status=1; }
exit $status
