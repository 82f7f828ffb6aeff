# Sourced by every script that runs Windows programs in a project prefix:
# the prefix maker, the build's runner (wine-run.sh), the end-to-end tests
# and tools/run.sh.
#
# The handset's ANSI code page, and so the selection files' bytes, is 1252.
# Wine takes each process's ANSI code page from its Unix LC_CTYPE, not from
# the prefix (the prefix's registry only mirrors it), so a host in a Russian
# or Japanese locale would run the program in 1251 or 932. C.UTF-8, present
# on every glibc system, is English (US) to Wine: code page 1252, with UTF-8
# file names. The host's other categories (messages, dates) stay its own.
if [ -n "${LC_ALL:-}" ]; then
  export LANG=$LC_ALL
  unset LC_ALL
fi
export LC_CTYPE=C.UTF-8
