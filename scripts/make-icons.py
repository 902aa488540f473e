#!/usr/bin/env python3
"""Draws the alarm icon set and the popup's small pictures as SVG.

Every icon is a round coloured badge with a white pictogram, so the set
reads as one family at 48 x 48. The build rasterises the SVGs to PNG.
Run from anywhere; writes resources/icons/*.svg and resources/ui/*.svg.
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
W = 'fill="#fff"'


def S(width=3):
    return f'fill="none" stroke="#fff" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"'


def shade(hex_colour, factor):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if factor > 1:
        r, g, b = (int(c + (255 - c) * (factor - 1)) for c in (r, g, b))
    else:
        r, g, b = (int(c * factor) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


def badge(colour, glyph):
    glyph = glyph.replace("BG", colour)
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{shade(colour, 1.25)}"/><stop offset="1" stop-color="{shade(colour, 0.85)}"/>
</linearGradient></defs>
<circle cx="24" cy="24" r="22" fill="url(#g)" stroke="{shade(colour, 0.7)}" stroke-width="1.5"/>
{glyph}
</svg>
'''


ICONS = {
    "BOSS": ("#34495e", f'''<circle cx="24" cy="16" r="6" {W}/>
<path d="M12 37 Q12 25 24 25 Q36 25 36 37 Z" {W}/>
<path d="M24 25 L21.5 28 L23 35 L24 36.5 L25 35 L26.5 28 Z" fill="BG"/>'''),
    "CAKE": ("#e84393", f'''<rect x="13" y="26" width="22" height="10" rx="2" {W}/>
<rect x="16" y="20" width="16" height="6" rx="1.5" {W}/>
<path d="M13 29 Q16.5 31.5 20 29 T27 29 T35 29" fill="none" stroke="BG" stroke-width="1.6"/>
<line x1="24" y1="14.5" x2="24" y2="19" stroke="#fff" stroke-width="2.2"/>
<path d="M24 8.5 Q26.5 11.5 24 13.5 Q21.5 11.5 24 8.5 Z" {W}/>'''),
    "CALENDAR": ("#3478c6", f'''<rect x="12" y="14" width="24" height="22" rx="3" {W}/>
<rect x="12" y="14" width="24" height="6" rx="3" fill="#dfe9f6"/>
<line x1="18" y1="11" x2="18" y2="16" stroke="#fff" stroke-width="3" stroke-linecap="round"/>
<line x1="30" y1="11" x2="30" y2="16" stroke="#fff" stroke-width="3" stroke-linecap="round"/>
<g fill="BG"><rect x="16" y="23" width="4" height="3"/><rect x="22" y="23" width="4" height="3"/>
<rect x="28" y="23" width="4" height="3"/><rect x="16" y="29" width="4" height="3"/>
<rect x="22" y="29" width="4" height="3"/></g>'''),
    "CALL": ("#27ae60", f'''<path d="M17.5 12 L21 17.5 L18.8 20.5 Q21 26 27.5 29.2 L30.5 27 L36 30.5
L34 35 Q30.5 37.5 26 35.5 Q15.5 30.5 12.5 21.5 Q11 16.5 13.5 13.5 Z" {W}/>'''),
    "CAPTAIN": ("#1f3a68", f'''<circle cx="24" cy="13.5" r="3.2" {S()}/>
<line x1="24" y1="17" x2="24" y2="36" {S()}/>
<line x1="18" y1="21" x2="30" y2="21" {S()}/>
<path d="M13 28 Q14.5 36 24 36 Q33.5 36 35 28" {S()}/>
<path d="M11 29.5 L13 26.5 L15.5 29.5 Z M32.5 29.5 L35 26.5 L37 29.5 Z" {W}/>'''),
    "CAR": ("#2980b9", f'''<path d="M10 30 L10 25 Q10 23 12 22.5 L16 21.5 L19.5 16 Q20.5 15 22 15 L29 15
Q30.5 15 31.5 16.5 L34 21.5 L36.5 22.2 Q38 22.8 38 24.5 L38 30 Z" {W}/>
<path d="M20.5 21 L22.5 17.3 L25 17.3 L25 21 Z M27 21 L27 17.3 L29.5 17.3 L31.5 21 Z" fill="BG"/>
<circle cx="16.5" cy="30.5" r="4" {W} stroke="BG" stroke-width="2"/>
<circle cx="31.5" cy="30.5" r="4" {W} stroke="BG" stroke-width="2"/>'''),
    "CLOCK": ("#f39c12", f'''<circle cx="24" cy="24" r="14" {W}/>
<g stroke="BG" stroke-width="1.6" stroke-linecap="round">
<line x1="24" y1="12.5" x2="24" y2="14.5"/><line x1="35.5" y1="24" x2="33.5" y2="24"/>
<line x1="24" y1="35.5" x2="24" y2="33.5"/><line x1="12.5" y1="24" x2="14.5" y2="24"/></g>
<path d="M24 16.5 L24 24 L30 27.5" fill="none" stroke="#5a3a00" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>
<circle cx="24" cy="24" r="1.8" fill="#5a3a00"/>'''),
    "COFFE": ("#8d5524", f'''<path d="M13 20 L31 20 L29.5 33 Q29 36 26 36 L18 36 Q15 36 14.5 33 Z" {W}/>
<path d="M30.5 22.5 Q36.5 22 36 26.5 Q35.5 30.5 29.5 30.5" {S()}/>
<path d="M18 9.5 Q16 12 18 14.5 Q20 17 18 18 M24 9.5 Q22 12 24 14.5 Q26 17 24 18" fill="none"
stroke="#fff" stroke-width="2" stroke-linecap="round" opacity="0.9"/>'''),
    "EDUCATION": ("#5b4fcf", f'''<path d="M6.5 20 L24 12 L41.5 20 L24 28 Z" {W}/>
<path d="M14 24 L14 31 Q24 37 34 31 L34 24 L24 28.5 Z" {W}/>
<path d="M38.5 21.5 L38.5 31" {S(2)}/>
<circle cx="38.5" cy="32" r="2" {W}/>'''),
    "EDUCATION2": ("#16a085", f'''<path d="M24 16 Q18 12 10 13 L10 33 Q18 32 24 36 Z" {W}/>
<path d="M24 16 Q30 12 38 13 L38 33 Q30 32 24 36 Z" fill="#e6f5f1"/>
<g stroke="BG" stroke-width="1.3" stroke-linecap="round">
<line x1="13.5" y1="18.5" x2="20.5" y2="19.5"/><line x1="13.5" y1="22.5" x2="20.5" y2="23.5"/>
<line x1="13.5" y1="26.5" x2="20.5" y2="27.5"/><line x1="27.5" y1="19.5" x2="34.5" y2="18.5"/>
<line x1="27.5" y1="23.5" x2="34.5" y2="22.5"/><line x1="27.5" y1="27.5" x2="34.5" y2="26.5"/></g>'''),
    "EVIL": ("#b0241a", f'''<path d="M13 17 L11 8 L18.5 13.5 Z M35 17 L37 8 L29.5 13.5 Z" {W}/>
<circle cx="24" cy="26" r="12" {W}/>
<path d="M16.5 22 L22 24.5 L16.5 25 Z M31.5 22 L26 24.5 L31.5 25 Z" fill="BG"/>
<path d="M18 30 Q24 35.5 30 30 Q24 32.5 18 30 Z" fill="BG" stroke="BG" stroke-width="1.4" stroke-linejoin="round"/>'''),
    "GYM": ("#546e7a", f'''<rect x="9" y="17" width="5" height="14" rx="1.5" {W}/>
<rect x="14.5" y="14" width="5" height="20" rx="1.5" {W}/>
<rect x="28.5" y="14" width="5" height="20" rx="1.5" {W}/>
<rect x="34" y="17" width="5" height="14" rx="1.5" {W}/>
<rect x="19" y="22" width="10" height="4" {W}/>'''),
    "HAMBURGER": ("#e67e22", f'''<path d="M11 22 Q11 12 24 12 Q37 12 37 22 Z" {W}/>
<rect x="10" y="24" width="28" height="4" rx="2" fill="#7a3b0c"/>
<path d="M10 29.5 L38 29.5 L35 31.5 L32 29.8 L29 31.5 L26 29.8 L23 31.5 L20 29.8 L17 31.5 L14 29.8 L11 31.5 Z" fill="#c8f08c"/>
<path d="M11 32 L37 32 Q37 36.5 33 36.5 L15 36.5 Q11 36.5 11 32 Z" {W}/>
<g fill="BG"><circle cx="19" cy="16.5" r="0.9"/><circle cx="24" cy="15" r="0.9"/><circle cx="29" cy="16.5" r="0.9"/></g>'''),
    "HEALTH": ("#d63031", f'''<path d="M20 11 L28 11 L28 20 L37 20 L37 28 L28 28 L28 37 L20 37 L20 28 L11 28 L11 20 L20 20 Z" {W}
stroke="#fff" stroke-width="1.5" stroke-linejoin="round"/>'''),
    "HEARTH": ("#e0245e", f'''<path d="M24 37 L12.5 25.5 Q8.5 21 11.5 16 Q15.5 11 21 14 Q23 15.2 24 17 Q25 15.2 27 14
Q32.5 11 36.5 16 Q39.5 21 35.5 25.5 Z" {W}/>'''),
    "HOME": ("#2e86de", f'''<path d="M24 10 L39 23 L35 23 L35 37 L13 37 L13 23 L9 23 Z" {W} stroke="#fff" stroke-width="1.5" stroke-linejoin="round"/>
<rect x="20.5" y="27" width="7" height="10" fill="BG"/>
<rect x="30" y="12.5" width="3.5" height="6" {W}/>'''),
    "KINO": ("#2d3436", f'''<rect x="11" y="21" width="26" height="16" rx="2" {W}/>
<path d="M10.5 15.5 L34.5 9.5 L36 15 L12 21 Z" {W}/>
<path d="M16 14.2 L19.5 18.8 M22.5 12.6 L26 17.2 M29 11 L32.5 15.6" stroke="BG" stroke-width="2.2"/>
<path d="M21 25 L21 33 L28.5 29 Z" fill="BG"/>'''),
    "LOVE": ("#f06292", f'''<path d="M19 33 L10.5 24.5 Q7.5 21 10 17.5 Q13 14 17 16.3 Q18.4 17.2 19 18.3
Q19.6 17.2 21 16.3 Q25 14 28 17.5 Q30.5 21 27.5 24.5 Z" {W}/>
<path d="M30 38 L23.5 31.5 Q21.3 28.8 23.2 26.2 Q25.5 23.5 28.5 25.3 Q29.6 26 30 26.8
Q30.4 26 31.5 25.3 Q34.5 23.5 36.8 26.2 Q38.7 28.8 36.5 31.5 Z" fill="#ffd6e4" stroke="BG" stroke-width="1.4"/>'''),
    "MONEY": ("#229954", f'''<path d="M31 17.5 Q29 14 24 14 Q17.5 14 17.5 19 Q17.5 23 24 24 Q30.5 25 30.5 29.5 Q30.5 34 24 34
Q18.5 34 16.5 30" {S(3.4)}/>
<line x1="24" y1="9.5" x2="24" y2="38.5" {S(2.6)}/>'''),
    "PHONE": ("#0984e3", f'''<rect x="16" y="9" width="16" height="30" rx="3" {W}/>
<rect x="18.5" y="13" width="11" height="20" rx="1" fill="BG"/>
<circle cx="24" cy="35.8" r="1.5" fill="BG"/>'''),
    "PHONE2": ("#6c5ce7", f'''<path d="M9 19 Q9 12 24 12 Q39 12 39 19 L39 21 L32.5 21 L32 17.5 L16 17.5 L15.5 21 L9 21 Z" {W}/>
<path d="M17 21 L31 21 L36 36 L12 36 Z" {W}/>
<circle cx="24" cy="28.5" r="4.5" fill="none" stroke="BG" stroke-width="2"/>
<circle cx="24" cy="28.5" r="1.3" fill="BG"/>'''),
    "RELAX": ("#00a383", f'''<path d="M9 22 Q12 10 24 10 Q36 10 39 22 Q35 19 31.5 22 Q28 19 24 22 Q20 19 16.5 22 Q13 19 9 22 Z" {W}/>
<line x1="24" y1="21" x2="24" y2="36" {S(2.6)}/>
<path d="M11 37 Q24 32 37 37" {S(2.6)}/>'''),
    "RUN": ("#e17055", f'''<circle cx="29" cy="11.5" r="3.5" {W}/>
<path d="M18 21 L24 17.5 L30 20 L33 25 M24 17.5 L21.5 27 L27.5 31 L25.5 38.5 M21.5 27 L17.5 33 L11.5 32" {S()}/>
<path d="M24 17.5 L21.5 27" {S(4.2)}/>'''),
    "SMILE": ("#f0a30a", f'''<circle cx="24" cy="24" r="14" {W}/>
<circle cx="19" cy="20.5" r="2.2" fill="#6b4500"/><circle cx="29" cy="20.5" r="2.2" fill="#6b4500"/>
<path d="M17 27 Q24 34.5 31 27" fill="none" stroke="#6b4500" stroke-width="2.6" stroke-linecap="round"/>'''),
    "STAR": ("#e1a800", f'''<path d="M24 9.5 L28.3 18.8 L38.5 19.9 L30.9 26.8 L33 36.8 L24 31.7 L15 36.8 L17.1 26.8 L9.5 19.9 L19.7 18.8 Z"
{W} stroke="#fff" stroke-width="1.5" stroke-linejoin="round"/>'''),
    "SUN": ("#ff8f1a", f'''<circle cx="24" cy="24" r="7.5" {W}/>
<g {S(2.6)}>
<line x1="24" y1="9" x2="24" y2="12.5"/><line x1="24" y1="35.5" x2="24" y2="39"/>
<line x1="9" y1="24" x2="12.5" y2="24"/><line x1="35.5" y1="24" x2="39" y2="24"/>
<line x1="13.4" y1="13.4" x2="15.9" y2="15.9"/><line x1="32.1" y1="32.1" x2="34.6" y2="34.6"/>
<line x1="13.4" y1="34.6" x2="15.9" y2="32.1"/><line x1="32.1" y1="15.9" x2="34.6" y2="13.4"/></g>'''),
    "WARNING": ("#c0392b", f'''<path d="M24 10 L39 36 L9 36 Z" {W} stroke="#fff" stroke-width="3" stroke-linejoin="round"/>
<line x1="24" y1="19" x2="24" y2="28" stroke="BG" stroke-width="3.2" stroke-linecap="round"/>
<circle cx="24" cy="32.2" r="1.9" fill="BG"/>'''),
    "WORK": ("#795548", f'''<path d="M19 17 L19 14 Q19 12 21 12 L27 12 Q29 12 29 14 L29 17" {S(2.6)}/>
<rect x="10" y="17" width="28" height="19" rx="3" {W}/>
<path d="M10 25 L38 25" stroke="BG" stroke-width="1.8"/>
<rect x="21.5" y="23" width="5" height="4.5" rx="1" fill="BG"/>'''),
}

FALLBACK = ("#8a939b", f'''<path d="M18.5 19 Q18.5 12.5 24 12.5 Q29.5 12.5 29.5 18 Q29.5 21.5 26 23.5 Q24 24.7 24 28" {S(3.6)}/>
<circle cx="24" cy="33.8" r="2.4" {W}/>''')

UI = {
    "close": '''<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<circle cx="10" cy="10" r="9" fill="#fd0625" opacity="0.0"/>
<path d="M5 5 L15 15 M15 5 L5 15" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round"/>
</svg>
''',
    "edit": '''<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<path d="M4 20 L5 15.5 L15.5 5 Q16.5 4 17.5 5 L19 6.5 Q20 7.5 19 8.5 L8.5 19 Z" fill="#f5b731" stroke="#38352e" stroke-width="1.4" stroke-linejoin="round"/>
<path d="M13.5 7 L17 10.5" stroke="#38352e" stroke-width="1.4"/>
<path d="M4 20 L5 15.5 L8.5 19 Z" fill="#38352e"/>
<line x1="11" y1="21" x2="20" y2="21" stroke="#38352e" stroke-width="1.4" stroke-linecap="round"/>
</svg>
''',
}


def main():
    for name, (colour, glyph) in ICONS.items():
        with open(os.path.join(ROOT, "icons", name + ".svg"), "w") as f:
            f.write(badge(colour, glyph))
    with open(os.path.join(ROOT, "ui", "fallback.svg"), "w") as f:
        f.write(badge(*FALLBACK))
    for name, text in UI.items():
        with open(os.path.join(ROOT, "ui", name + ".svg"), "w") as f:
            f.write(text)
    assert len(ICONS) == 28


if __name__ == "__main__":
    main()
