# Sourced by the Windows smoke test and its own test: finding a window on the X display by title.

# Prints the id of the visible X window whose title is exactly $1; fails after 20 s without one.
# xdotool walks the whole window tree, and a window that vanishes during the walk (Wine makes and
# drops windows of its own all the time) ends that search with BadWindow: it is simply run again.
find_window() {
  local title=$1 id
  for _ in $(seq 200); do
    id=$(timeout 10 xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
