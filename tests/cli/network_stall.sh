#!/usr/bin/env bash
# Device servers that would keep a command waiting for ever: one that floods
# Telnet option offers and reads nothing, one that sends a line byte and then
# only Telnet no-ops, and a raw one that drips a byte every 40 ms. Each
# command ends by its deadlines with exit status 1 (a comparison of a line
# with 2, "could not be read"), and its message names the device.
set -u
CLI="$1"
BIN="$(dirname "$CLI")"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v perl >/dev/null || fail "perl is missing"

DIR="$(mktemp -d)"
SERVERS=()
cleanup() {
  local pid
  for pid in "${SERVERS[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$DIR"
}
trap cleanup EXIT

# The tool beside its own settings, with short network waits and a quiet
# interval well above the gaps the servers leave: the connection time-out
# 1000 ms bounds the opening and every send, and the answer of the log-in's
# read (the configuration table, whose marker counts bytes) has 1000 (first
# byte) + 150 (261 bytes at 19200 bit/s) + 250 (quiet) + 1000 ms.
mkdir -p "$DIR/bin"
cp "$CLI" "$DIR/bin/korvex-cli"
for lang in Config.Enu Config.Chs; do
  cp -r "$BIN/$lang" "$DIR/bin/$lang"
  sed -i -e '/^LINK_NET_TIME_WAIT=/d' -e '/^LINK_NET_CONNECT_TIMEOUT=/d' \
    -e 's/^LINK_TIME_READ_INTERVAL_TIMEOUT=.*/LINK_TIME_READ_INTERVAL_TIMEOUT=250/' \
    -e 's/^\[ADVANCED_CONFIG\]\r\{0,1\}$/&\nLINK_NET_TIME_WAIT=1000\nLINK_NET_CONNECT_TIMEOUT=1000/' \
    "$DIR/bin/$lang/Config.ini"
  grep -q '^LINK_NET_TIME_WAIT=1000' "$DIR/bin/$lang/Config.ini" || fail "no ADVANCED_CONFIG in $lang/Config.ini"
  grep -q '^LINK_TIME_READ_INTERVAL_TIMEOUT=250' "$DIR/bin/$lang/Config.ini" || fail "no quiet interval in $lang/Config.ini"
done
TOOL="$DIR/bin/korvex-cli"

# A scripted server on a free loopback port: MODE flood, noop or drip. It
# takes one client after another and gives up after 120 s, so that even a
# tool without deadlines is freed in the end; its port goes to PORTFILE.
SERVER='
use strict;
use warnings;
use IO::Socket::INET;
use IO::Select;
use Socket qw(SOL_SOCKET SO_RCVBUF);
my ($mode, $portfile) = @ARGV;
$SIG{PIPE} = "IGNORE";    # a client that has gone is seen as a failed write
my $end = time + 120;
my $listen = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 1, ReuseAddr => 1)
  or die "listen: $!";
# A small receive buffer: a server that reads nothing soon takes nothing more.
setsockopt($listen, SOL_SOCKET, SO_RCVBUF, 4096);
open(my $f, ">", "$portfile.new") or die;
print $f $listen->sockport, "\n";
close $f;
rename "$portfile.new", $portfile;
my ($IAC, $SB, $SE, $WILL, $DO, $NOP) = (chr 255, chr 250, chr 240, chr 251, chr 253, chr 241);
my $ready = IO::Select->new($listen);
sub take {    # reads what comes within a second, up to $want bytes
  my ($c, $want) = @_;
  my $got = "";
  my $s = IO::Select->new($c);
  while (length($got) < $want && $s->can_read(1)) {
    my $k = sysread($c, my $b, $want - length $got);
    last unless $k;
    $got .= $b;
  }
  return $got;
}
sub put {    # false once the client has gone or the time is up
  my ($c, $bytes) = @_;
  my $s = IO::Select->new($c);
  while (length $bytes) {
    return 0 if time > $end;
    next unless $s->can_write(0.1);
    my $k = syswrite($c, $bytes);
    return 0 unless defined $k;
    substr($bytes, 0, $k) = "";
  }
  return 1;
}
while (time < $end) {
  next unless $ready->can_read(0.5);
  my $c = $listen->accept or next;
  $c->blocking(0);
  if ($mode eq "flood") {
    # Offers of echo as fast as they go, and nothing read.
    my $offers = "$IAC$WILL\x01" x 1400;
    while (put($c, $offers)) { }
  } elsif ($mode eq "noop") {
    take($c, 9);    # the opening
    put($c, "$IAC$DO,$IAC$DO\x00$IAC$WILL\x00");
    take($c, 31);    # the line settings
    put($c, join "", map { "$IAC$SB,$_$IAC$SE" } "e\x00\x00\x4b\x00", "f\x08", "g\x03", "h\x01");
    # One line byte for each request, then a no-op every 30 ms.
    my $s = IO::Select->new($c);
    while (1) {
      if ($s->can_read(0)) {
        my $k = sysread($c, my $b, 4096);
        last if defined $k && $k == 0;
        last unless put($c, "\x01");
      }
      last unless put($c, "$IAC$NOP");
      select(undef, undef, undef, 0.03);
    }
  } else {
    # A byte every 40 ms, whatever is asked.
    while (put($c, "\x55")) {
      sysread($c, my $b, 4096);
      select(undef, undef, undef, 0.04);
    }
  }
  close $c;
}
'
start_server() {
  local mode="$1"
  perl -e "$SERVER" "$mode" "$DIR/$mode.port" </dev/null >/dev/null 2>"$DIR/$mode.err" &
  SERVERS+=($!)
}
port_of() {
  local mode="$1"
  for _ in $(seq 50); do [ -s "$DIR/$mode.port" ] && break; sleep 0.1; done
  [ -s "$DIR/$mode.port" ] || fail "the $mode server did not start: $(cat "$DIR/$mode.err")"
  cat "$DIR/$mode.port"
}
start_server flood
start_server noop
start_server drip
FLOOD="rfc2217://127.0.0.1:$(port_of flood)"
NOOP="rfc2217://127.0.0.1:$(port_of noop)"
DRIP="tcp://127.0.0.1:$(port_of drip)"

# A folder with a backup of station 1, for the comparison.
mkdir -p "$DIR/line"
cp "$(cd "$(dirname "$0")/../../examples" && pwd)/conveyor.fpp" "$DIR/line/station-001.fpp"

# name | device | arguments | exit status | text on stderr | at most s (the
# deadlines: the opening 1 s; four tries of the log-in's read, 2.4 s each)
cases=(
  "flood|$FLOOD|run|1|$FLOOD: the server did not take what was sent to it within 1000 ms|8"
  "flood, in Chinese|$FLOOD|run --lang zh|1|$FLOOD: 服务器未在 1000 毫秒内接收发送给它的数据|8"
  "no-ops|$NOOP|run|1|$NOOP: the answer did not end within 2400 ms|20"
  "drip|$DRIP|run|1|$DRIP: the answer did not end within 2400 ms|20"
  "nightly comparison, drip|$DRIP|backup $DIR/line --compare|2|$DRIP: the answer did not end within 2400 ms|20"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name device args status text most <<<"$row"
  start=$(date +%s)
  # shellcheck disable=SC2086
  timeout 40 "$TOOL" $args --password "" --device "$device" </dev/null >"$DIR/out" 2>"$DIR/err"
  rc=$?
  took=$(( $(date +%s) - start ))
  [ $rc -ne 124 ] || fail "$name: still waiting after 40 s"
  [ $rc -eq "$status" ] || fail "$name: exit $rc, not $status: $(cat "$DIR/err")"
  grep -qF "$text" "$DIR/err" || fail "$name: the message does not say \"$text\": $(cat "$DIR/err")"
  [ "$took" -le "$most" ] || fail "$name: took $took s, more than $most s"
done
exit 0
