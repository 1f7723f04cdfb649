#!/bin/sh
# socat: the door as the telnet server, one call for each connection, started in the
# door directory (the current one, or HEARTWYNDER_DIR):
#
#     PORT=2323 ./socat.sh          # BIND=127.0.0.1 listens on that address alone
#
# --headless: several calls at once cannot share this terminal as their console.
# Options before socat's addresses may be given, such as -d -d to log each call.
cd "${HEARTWYNDER_DIR:-.}" || exit 1
exec socat "$@" TCP-LISTEN:"${PORT:-2323}",reuseaddr,fork${BIND:+,bind=$BIND} \
    EXEC:"heartwynder --telnet --headless HEARTWYN.CFG"
