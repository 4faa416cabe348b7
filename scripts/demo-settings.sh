# Sourced by the scripts that run the program on the demo packet.
# write_demo_settings CONFIG_HOME TMP REPLIES [PACKETS]: writes
# CONFIG_HOME/zyvqwk/zyvqwk.ini with the Info-ZIP archivers, TMP as the
# directory for the packets' unpacked files, REPLIES as the reply directory
# (empty: beside the packet) and PACKETS, when given, as the directory that
# fetched packets go to. The sections of its own a script gives on standard
# input come first.
write_demo_settings() {
  local config=$1 tmp=$2 replies=$3 packets=${4:-}
  mkdir -p "$config/zyvqwk" "$tmp"
  {
    cat
    cat <<EOF
[Directories]
tmp=$tmp
ReplyPackets=$replies
${packets:+QWKPackets=$packets}
[Packers]
PKUNZIP=/usr/bin/unzip
PKUNZIP Args=-o
PKZIP=/usr/bin/zip
PKZIP Args=-j
EOF
  } >"$config/zyvqwk/zyvqwk.ini"
}
