# Sourced by the measured run scripts: what a running process has cost.
# CPU seconds (user + system) of a process, from /proc.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"; }
# Resident memory in kB.
rss() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
