#!/usr/bin/env bash
# Get Mail and Send Replies in the real program under Xvfb, against a local
# FTP server with explicit TLS (the tests' board_server.py, with a
# certificate made here, slowed down so that the progress dialog can be seen): the demo packet is fetched, opened, answered and the
# reply packet sent back. Screenshots go to DIR (default docs/screenshots):
# mail-progress.png (the download), mail-open.png (the packet opened) and
# mail-sent.png (after Send Replies). Needs a build, openssl and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/demo-settings.sh
build="$root/${BUILD_DIR:-build}"
out="${1:-$root/docs/screenshots}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/config/zyvqwk" "$work/data" "$work/tmp" "$work/board" "$work/home" "$out"
cp "$build/demo/DEMO.QWK" "$work/board/DEMO.QWK"
printf 'machine 127.0.0.1 login sysop password secret\n' >"$work/home/.netrc"
chmod 600 "$work/home/.netrc"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
coproc server { exec /usr/bin/python3 "$root/testkit/board_server.py" ftps "$work/board" \
  --user sysop --password secret --cert "$work/cert.pem" --key "$work/key.pem" --throttle 1500 --lifetime 120; }
read -r port <&"${server[0]}"
write_demo_settings "$work/config" "$work/tmp" "" "$work/mail" <<INI
[Main Window]
X=0
Y=0
W=1000
H=740
[Message Area]
X=1
Y=1
W=230
H=420
INI
cat >"$work/config/zyvqwk/boards.ini" <<INI
[Board Demo Board]
BBSID=DEMO
Packet URL=ftp://127.0.0.1:$port/DEMO.QWK
Reply URL=ftp://127.0.0.1:$port/DEMO.REP
User=sysop
Remember Password=0
Encryption=required
CA File=$work/cert.pem
INI

xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
  export XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" HOME="$1/home"
  unset DBUS_SESSION_BUS_ADDRESS
  "$2" &
  pid=$!
  sleep 2
  xdotool key alt+f g          # File > Get Mail...
  sleep 1
  xdotool key Return           # the board offered
  sleep 2
  import -window root -crop 1000x740+0+0 "$3/mail-progress.png"
  sleep 5
  # Without a window manager the keyboard goes nowhere once a dialog has
  # closed; a click on the status bar gives it back to the frame.
  xdotool mousemove 500 729 click 1
  xdotool key alt+w 1          # Window > 1 Message Areas, over the bulletins
  sleep 1
  xdotool key Home Down Down Return     # Go To the third area, "Main Board"
  sleep 1.5
  xdotool key Down Return      # read its second message
  sleep 1.5
  import -window root -crop 1000x740+0+0 "$3/mail-open.png"
  xdotool key ctrl+r           # Reply
  sleep 1.5
  xdotool key ctrl+End Return
  xdotool type --delay 20 "Thanks, fetched and answered over FTP."
  sleep 0.5
  xdotool key alt+v            # Save
  sleep 1.5
  xdotool mousemove 500 729 click 1
  xdotool key alt+f d          # File > Send Replies...
  sleep 6
  import -window root -crop 1000x740+0+0 "$3/mail-sent.png"
  xdotool key ctrl+q           # Exit
  sleep 2
  kill "$pid" 2>/dev/null && sleep 1 && kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
' mail-demo "$work" "$build/app/zyvqwk" "$out"
kill "$server_PID" 2>/dev/null || true
echo "On the board: $(ls "$work/board")"
echo "Sent: $(ls "$work/mail/sent" 2>/dev/null || echo nothing)"
echo "Screenshots saved in $out"
