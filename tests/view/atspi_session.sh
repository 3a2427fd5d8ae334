#!/bin/bash
# Runs an in-process test program where Qt's accessibility bridge is on: on a
# private X display with its own session and accessibility buses. (On the
# offscreen platform Qt has no bridge, and raises no accessibility events.)
# Usage: atspi_session.sh PROGRAM [ARGUMENTS...]
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../e2e/atspi_bus.sh"
start_display
setup_app_env
start_atspi_bus
"$@"
