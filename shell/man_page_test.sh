#!/usr/bin/env bash
# The manual page renders without a warning and describes every job that
# `tavirune --help` lists.
set -euo pipefail
program=$1
page=$2
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
if [ -n "$warnings" ]; then
  echo "$page: $warnings"
  exit 1
fi
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
status=0
while read -r job; do
  if ! grep -qE "^       $job( |$)" <<<"$text"; then
    echo "$page has no entry for the job '$job' (add it under JOBS)"
    status=1
  fi
done < <("$program" --help | sed -n '/^jobs:/,/^  a job with options/p' | grep -E '^  [a-z]' |
         grep -v '^  a job with options' | awk '{ if ($2 ~ /^[a-z]+$/) print $1 " " $2; else print $1 }')
exit $status
