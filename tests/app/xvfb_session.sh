#!/usr/bin/env bash
# Runs inside xvfb-run: starts the program in the folder DIR, waits for its
# main window, takes a screenshot of it, asks it to close and records how the
# program ended.  Usage: xvfb_session.sh DIDUR CLOSE_WINDOW DIR
# Leaves in DIR: shot.xwd, didur.log, didur.rc, and "failure" when it failed.
set -u
didur=$1 closer=$2 dir=$3
cd "$dir" || exit 1

"$didur" -r07 >didur.log 2>&1 &
pid=$!

shown=
for _ in $(seq 1 2400); do
  if xwd -silent -name FMenu -out probe.xwd 2>/dev/null; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$shown" ]; then
  echo "the main window did not appear" >failure
  kill -9 "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi

# Let the window paint itself before the picture is taken.
sleep 2
xwd -silent -name FMenu -out shot.xwd || echo "no screenshot" >failure

"$closer" FMenu || echo "close request not sent" >failure
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after its main window was closed" >failure
  kill -9 "$pid"
fi
wait "$pid"
echo $? >didur.rc
