#!/usr/bin/python3
# Reference expansion of an event's recurrence: prints every start after
# FROM up to and including TO, one "YYYY-MM-DD HH:MM:SS" a line.
# Usage: expand_rule.py FILE.ics "YYYY-MM-DD HH:MM:SS" "YYYY-MM-DD HH:MM:SS"
import datetime
import sys

import icalendar
import recurring_ical_events

fmt = "%Y-%m-%d %H:%M:%S"
with open(sys.argv[1], "rb") as f:
    calendar = icalendar.Calendar.from_ical(f.read())
after = datetime.datetime.strptime(sys.argv[2], fmt)
until = datetime.datetime.strptime(sys.argv[3], fmt)
for event in recurring_ical_events.of(calendar).between(after, until + datetime.timedelta(seconds=1)):
    start = event["DTSTART"].dt
    if after < start <= until:
        print(start.strftime(fmt))
