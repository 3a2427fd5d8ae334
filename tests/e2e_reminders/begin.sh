# The opening of the reminder scripts: the end-to-end helpers and the
# reminders' own, the private display started, the program's environment,
# the clock's zone UTC. Sourced first, with the program's path:
#   . "$(dirname "$0")/begin.sh" "$1"
DREMO=$1
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/rem_lib.sh"
start_display
setup_app_env
export TZ=UTC
