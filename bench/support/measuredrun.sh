# Sourced by the measured runs of the whole program: a work folder ($work)
# and the processes started ($pids), both gone at exit, a private X
# session, and cpu/rss from procstat.sh.
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
. "$(dirname "${BASH_SOURCE[0]}")/procstat.sh"
start_x_session "$work"
