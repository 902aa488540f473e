#!/usr/bin/python3
# A second CalDAV client standing for a phone (python3-caldav).
# Usage:
#   phone.py URL make-calendar NAME          makes URL/NAME/ (alice's home is URL)
#   phone.py CALENDAR_URL put FILE.ics        adds or replaces the event in the file
#   phone.py CALENDAR_URL dump                prints every object, separated by a line "----"
import sys

import caldav

url, command = sys.argv[1], sys.argv[2]
client = caldav.DAVClient(url=url, username="alice", password="x")
if command == "make-calendar":
    # Without logins the server makes no home for alice: made first.
    client.mkcol(url, None)
    made = client.mkcalendar(url + sys.argv[3] + "/", None)
    if made.status >= 300:
        sys.exit("MKCALENDAR: %s" % made.status)
elif command == "put":
    with open(sys.argv[3], encoding="utf-8") as f:
        caldav.Calendar(client=client, url=url).save_event(f.read())
elif command == "dump":
    for event in caldav.Calendar(client=client, url=url).events():
        print(event.data)
        print("----")
else:
    sys.exit(2)
