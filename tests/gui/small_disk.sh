#!/bin/sh
# Runs a command with ORVALEN_SMALL_DISK naming a fresh 64 KiB tmpfs, which
# the full-disk test fills up. Mounting needs root; without it the command
# runs without the variable and the test says it was skipped.
dir=$(mktemp -d "${TMPDIR:-/tmp}/orvalen-small-disk.XXXXXX") || exit 1
if mount -t tmpfs -o size=64k,mode=0777 tmpfs "$dir" 2>/dev/null; then
  ORVALEN_SMALL_DISK="$dir" "$@"
  rc=$?
  umount "$dir"
else
  echo "small_disk.sh: no tmpfs could be mounted here (root is needed); the full-disk test will be skipped" >&2
  "$@"
  rc=$?
fi
rmdir "$dir"
exit $rc
