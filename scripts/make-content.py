#!/usr/bin/env python3
"""Writes the demonstration content set into content/.

Text files are written as a Windows editor would: Windows-1252 bytes with
CRLF line ends, so the program's readers see here what they will see in
content installed from Windows. The pictures come from
make-content-pictures.py (their names are taken from it); the two sounds are
synthesised here with the wave module.

Everything is our own: the word pairs, the texts, the dummy test names and
the group norms, which are made-up illustrative numbers, never clinical data.

Run from anywhere: python3 scripts/make-content.py
"""
import importlib.util
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "content")
CRLF = "\r\n"

_spec = importlib.util.spec_from_file_location("pictures", os.path.join(HERE, "make-content-pictures.py"))
pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pictures)


def write_text(name, lines):
    data = CRLF.join(lines) + CRLF
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data.encode("cp1252"))  # strict: a character 1252 cannot write is an error here


# ---- versions ---------------------------------------------------------------

VERSIONS = [
    # id, name, list file, names file, group file
    (1, "English A", "EnglishA.lst", "EnglishNames.mnf", "EnglishGroups.grp"),
    (2, "Deutsch A", "DeutschA.lst", "DeutschNames.mnf", "DeutschGroups.grp"),
    (3, "Visual A", "VisualA.lst", "VisualNames.mnf", "VisualGroups.grp"),
]

# ---- word lists -------------------------------------------------------------

# Per item: the pair, the two immediate-recognition foils, the two delayed ones.
# Every word fits a trial button in font 3 on a 5:4 screen (about 520 pixels at
# 1280 x 1024); one foil holds a blank and is written in quotes.
ENGLISH_ITEMS = [
    ("CANDLE", "RIVER", "LANTERN", "STREAM", "TORCH", "BROOK"),
    ("PENCIL", "MOUNTAIN", "MARKER", "HILL", "CRAYON", "VALLEY"),
    ("BASKET", "THUNDER", "BUCKET", "LIGHTNING", "BARREL", "STORM"),
    ("WINDOW", "ORANGE", "DOOR", "LEMON", "CURTAIN", "PEACH"),
    ("BLANKET", "HAMMER", "PILLOW", "WRENCH", "QUILT", "SAW"),
    ("TRAIN", "SPOON", "BUS", "FORK", "TRAM", "LADLE"),
    ("SHIRT", "FOREST", "JACKET", "MEADOW", "SWEATER", "JUNGLE"),
    ("VIOLIN", "CARROT", "TRUMPET", "POTATO", "FLUTE", "ONION"),
    ("MIRROR", "TIGER", "PICTURE", "LION", "CLOCK", "LEOPARD"),
    ("LADDER", "COFFEE", "FENCE", "TEA", "BRIDGE", "ICED TEA"),
]

GERMAN_ITEMS = [
    ("SCHLÜSSEL", "WOLKE", "SCHLOSS", "NEBEL", "RIEGEL", "REGEN"),
    ("BRÜCKE", "KATZE", "TUNNEL", "HUND", "STEG", "MAUS"),
    ("ÄPFEL", "TROMMEL", "BIRNEN", "GEIGE", "PFLAUMEN", "FLÖTE"),
    ("KÖNIG", "STRAND", "RITTER", "HAFEN", "KAISER", "INSEL"),
    ("LÖFFEL", "GARTEN", "GABEL", "WIESE", "MESSER", "ACKER"),
    ("MÖWE", "FENSTER", "TAUBE", "TÜR", "ADLER", "BALKON"),
    ("HAMMER", "SONNE", "ZANGE", "MOND", "SÄGE", "STERN"),
    ("KLEID", "BÄCKER", "HEMD", "METZGER", "MANTEL", "GÄRTNER"),
    ("TELLER", "GEBIRGE", "SCHÜSSEL", "TAL", "TASSE", "GLETSCHER"),
    ("ZUG", "BLUME", "BUS", "BAUM", "SCHIFF", "STRAUCH"),
]

# Side flags per item (rightFirst, rightSecond): True puts the correct answer on the right.
ENGLISH_SIDES = [(True, False), (False, True), (True, True), (False, False), (False, True),
                 (True, False), (True, True), (False, False), (True, False), (False, True)]
GERMAN_SIDES = [(False, True), (True, True), (True, False), (False, False), (True, False),
                (False, True), (False, False), (True, True), (False, True), (True, False)]
VISUAL_SIDES = [(True, False), (False, False), (False, True), (True, True), (True, False),
                (False, True), (True, False), (False, True), (True, True), (False, False)]

ENGLISH_TEXTS = [
    "Examiner: please enter the administrator password to continue.",
    "Instructions",
    "You will see pairs of words on the screen, one pair after another. Read each pair carefully "
    "and try to remember both words. Click the mouse or press Enter when you are ready to begin.",
    "Now the same pairs of words will be shown once more. Again, try to remember both words of "
    "each pair. Click the mouse or press Enter when you are ready.",
    "Immediate Recognition",
    "Now you will see two words at a time. One of them was in the pairs you studied. Choose that "
    "word: press the left Shift key for the word on the left or the right Shift key for the word "
    "on the right. You may also click the word. Click the mouse or press Enter to begin.",
    "Which of these two words did you see before?",
    "Left Shift key",
    "Right Shift key",
    "Thank you.",
    "Delayed Recognition",
    "Please wait for the examiner.",
    "Earlier you studied pairs of words. You will again see two words at a time. Choose the word "
    "you studied earlier: the left Shift key for the word on the left, the right Shift key for the "
    "word on the right, or click the word. Click the mouse or press Enter to begin.",
    "Paired Associates",
    "Read the first word of each pair aloud and ask for the second word of the pair. Press C "
    "(Correct) when the answer is right; press I (Incorrect) and type the answer given when it is "
    "wrong.",
    "Word read aloud:",
    "Expected answer:",
    "Answer given:",
    "Correct",
    "Incorrect",
    "<< Previous",
    "Next >>",
    "Free Recall",
    "Please say aloud every word you remember from the pairs you studied, in any order. The "
    "examiner will note them. Click the mouse or press Enter to begin.",
    "Word",
    "Count",
    "Add",
    "Click a word: count +1. Right-click: count -1.",
    "Done",
    "Did you try your best on the test you have just completed?",
    "Yes",
    "No",
]

GERMAN_TEXTS = [
    "Untersucher: Bitte geben Sie das Administratorkennwort ein, um fortzufahren.",
    "Anleitung",
    "Auf dem Bildschirm erscheinen nacheinander Wortpaare. Lesen Sie jedes Paar aufmerksam und "
    "versuchen Sie, sich beide Wörter zu merken. Klicken Sie mit der Maus oder drücken Sie die "
    "Eingabetaste, wenn Sie bereit sind.",
    "Jetzt werden Ihnen dieselben Wortpaare noch einmal gezeigt. Versuchen Sie wieder, sich beide "
    "Wörter jedes Paares zu merken. Klicken Sie mit der Maus oder drücken Sie die Eingabetaste, "
    "wenn Sie bereit sind.",
    "Sofortiges Wiedererkennen",
    "Jetzt sehen Sie jeweils zwei Wörter. Eines davon kam in den Wortpaaren vor. Wählen Sie dieses "
    "Wort: Drücken Sie die linke Umschalttaste für das linke Wort oder die rechte Umschalttaste für "
    "das rechte Wort. Sie können das Wort auch anklicken. Klicken Sie mit der Maus oder drücken Sie "
    "die Eingabetaste, um zu beginnen.",
    "Welches dieser beiden Wörter haben Sie vorhin gesehen?",
    "Linke Umschalttaste",
    "Rechte Umschalttaste",
    "Vielen Dank.",
    "Verzögertes Wiedererkennen",
    "Bitte warten Sie auf den Untersucher.",
    "Vorhin haben Sie sich Wortpaare eingeprägt. Sie sehen nun wieder jeweils zwei Wörter. Wählen "
    "Sie das Wort, das Sie gelernt haben: die linke Umschalttaste für das linke Wort, die rechte "
    "Umschalttaste für das rechte Wort, oder klicken Sie das Wort an. Klicken Sie mit der Maus oder "
    "drücken Sie die Eingabetaste, um zu beginnen.",
    "Paarassoziationen",
    "Lesen Sie das erste Wort jedes Paares vor und fragen Sie nach dem zweiten Wort. Taste C "
    "(Richtig), wenn die Antwort stimmt; Taste I (Falsch) und die gegebene Antwort eintippen, wenn "
    "sie nicht stimmt.",
    "Vorgelesenes Wort:",
    "Erwartete Antwort:",
    "Gegebene Antwort:",
    "Richtig",
    "Falsch",
    "<< Zurück",
    "Weiter >>",
    "Freier Abruf",
    "Bitte nennen Sie laut alle Wörter aus den Wortpaaren, an die Sie sich erinnern, in beliebiger "
    "Reihenfolge. Der Untersucher schreibt sie mit. Klicken Sie mit der Maus oder drücken Sie die "
    "Eingabetaste, um zu beginnen.",
    "Wort",
    "Anzahl",
    "Notieren",  # "Hinzufügen" does not fit the button at the size of font 2
    "Klick auf ein Wort: +1. Rechtsklick: -1.",
    "Fertig",
    "Haben Sie sich bei dem Test, den Sie gerade beendet haben, nach Kräften bemüht?",
    "Ja",
    "Nein",
]

# The picture list has one text more than a word list: index 2 is the notice
# on the first title screen; from there on each text sits one index later.
VISUAL_TEXTS = [
    "Examiner: please enter the administrator password to continue.",
    "Instructions",
    "Demonstration content: our own pictures and illustrative norms, not for clinical use.",
    "You will see pictures of pairs of objects, one after another. Look at each picture carefully "
    "and try to remember both objects. Click the mouse or press Enter when you are ready to begin.",
    "Now the same pictures will be shown once more. Again, try to remember both objects of each "
    "picture. Click the mouse or press Enter when you are ready.",
    "Visual Immediate Recognition",
    "Now you will see two pictures at a time. One of them was shown before. Choose it: press the "
    "left Shift key for the picture on the left or the right Shift key for the picture on the "
    "right. You may also click the picture. Click the mouse or press Enter to begin.",
    "Which of these two pictures did you see before?",
    "Left Shift key",
    "Right Shift key",
    "Thank you.",
    "Visual Delayed Recognition",
    "Please wait for the examiner.",
    "Earlier you looked at pictures of pairs of objects. You will again see two pictures at a time. "
    "Choose the one that belongs to what you saw earlier. Click the mouse or press Enter to begin.",
    "Visual Paired Associates",
    "Picture shown:",
    "Expected answer:",
    "Answer given:",
    "Correct",
    "CORRECT.PNG",
    "INCORRECT.PNG",
    "<< Previous",
    "Next >>",
    "Visual Free Recall",
    "Please name every object you remember from the pictures, in any order. The examiner will note "
    "them. Click the mouse or press Enter to begin.",
    "Picture",
    "Count",
    "Add",
    "Click a picture: count +1. Right-click: count -1.",
    "DONE.PNG",
    "Did you try your best on the test you have just completed?",
    "Yes",
    "No",
]

# Six fonts: face, weight, size in 1/480 of the screen height, and what uses them.
# Texts are kept short enough for their boxes at these sizes: the free recall
# help line, for one, has room for two lines of font 2.
FONTS = [
    ("Liberation Sans", 700, 40, "title screen, upper text"),
    ("Liberation Sans", 700, 32, "instruction screen title (underlined)"),
    ("Liberation Sans", 400, 24, "instructions, labels and buttons"),
    ("Liberation Sans", 700, 32, "trial words and trial instruction"),
    ("DejaVu Sans", 400, 20, "free recall lists"),
    ("Liberation Serif", 400, 20, "title screen, lower text"),
]


def list_lines(items, sides, texts, display_ms=1000):
    words = [w for item in items for w in item]
    assert len(texts) == (33 if len(items[0]) == 10 else 32)
    assert all("#" not in t for t in texts)
    assert all(len(w) <= 29 and '"' not in w for w in words)
    assert len(set(words)) == len(words), "a word or picture used twice in one list"
    lines = [f"{len(items)} {display_ms} R"]
    for item in items:
        lines.append(" ".join(f'"{w}"' if " " in w else w for w in item))
    lines.append(" ".join(("F" if a else "-") + " " + ("F" if b else "-") for a, b in sides))
    lines.extend(t + "#" for t in texts)
    for i, (face, weight, size, use) in enumerate(FONTS):
        lines += [f"; font {i}: {use}", face, f"{weight} {size}"]
    return lines


def picture_items():
    """The ten names of each item, in the roles the picture sections give them."""
    items = []
    unrelated = pictures.UNRELATED
    for k, (first, second) in enumerate(pictures.PAIRS):
        a, b = first[0], second[0]
        variation = f"{a}-{b}" + ("-M" if k % 2 == 0 else "-C")
        items.append((
            f"{a}-{b}.PNG",                     # 0 studied pair picture; variation trial target
            f"{a}.PNG",                         # 1 first object: VIR trial 1, VDR kind 0, VPA stimulus
            f"{b}.PNG",                         # 2 second object: VIR trial 2, VDR kind 4, VPA answer
            f"{a}-2.PNG",                       # 3 VIR foil 1; archetype target (kind 3)
            f"{b}-2.PNG",                       # 4 VIR foil 2; archetype target (kind 1)
            f"{a}-3.PNG",                       # 5 VDR foil of kind 0
            f"{b}-3.PNG",                       # 6 VDR foil of kind 4
            variation + ".PNG",                 # 7 variation foil (kind 2)
            f"{unrelated[k][0]}.PNG",           # 8 archetype foil (kind 3)
            f"{unrelated[(k + 5) % 10][0]}-2.PNG",  # 9 archetype foil (kind 1)
        ))
    return items


# ---- dummy test names -------------------------------------------------------

NAMES = {
    "EnglishNames.mnf": ["Attention Task", "Concentration Exercise", "Language Task", "Reading Exercise",
                         "Word Reading Test"],
    "DeutschNames.mnf": ["Aufmerksamkeitsaufgabe", "Konzentrationsübung", "Leseübung", "Sprachaufgabe",
                         "Wortlesetest"],
    "VisualNames.mnf": ["Picture Attention Task", "Picture Viewing Exercise", "Shape Perception Task",
                        "Visual Concentration Exercise", "Visual Search Test"],
}

# ---- comparison groups (made-up illustrative numbers) -----------------------

# Slots: IR, DR, CNS, DRA, DRV, PA, FR. The verbal edition leaves DRA and DRV at 0 (no data).
GROUPS = {
    "EnglishGroups.grp": {
        "cutoffs": (85, 85, 85, 0, 0, 50, 30),
        "records": [
            ("C", "Illustrative demonstration norms - not clinical data"),
            ("Y", "Illustrative demo group: adults without complaints - not clinical data", 40,
             (97.5, 98.0, 96.5, 0, 0, 82.0, 48.5), (2.6, 2.2, 3.1, 0, 0, 14.0, 16.5)),
            ("N", "Illustrative demo group: older adults - not clinical data", 30,
             (95.0, 95.5, 93.5, 0, 0, 70.0, 38.0), (4.1, 4.4, 5.0, 0, 0, 17.5, 15.0)),
            ("C", "Illustrative demonstration clinical groups - not clinical data"),
            ("N", "Illustrative demo group: mild memory complaints - not clinical data", 25,
             (93.0, 92.5, 90.0, 0, 0, 58.0, 30.5), (5.5, 6.0, 6.8, 0, 0, 19.0, 14.0)),
            ("N", "Illustrative demo group: marked memory impairment - not clinical data", 20,
             (88.5, 86.0, 84.5, 0, 0, 35.0, 18.0), (7.0, 8.5, 9.0, 0, 0, 18.5, 11.0)),
            ("N", "Illustrative demo group: asked to feign poor memory - not clinical data", 20,
             (62.0, 58.5, 60.0, 0, 0, 30.0, 16.5), (15.5, 17.0, 14.0, 0, 0, 16.0, 10.5)),
        ],
        "caption": ("illustrative demo adults without complaints",
                    "(made-up demonstration numbers, not clinical data)"),
    },
    "DeutschGroups.grp": {
        "cutoffs": (85, 85, 85, 0, 0, 50, 30),
        "records": [
            ("C", "Illustrative Demonstrationsnormen - keine klinischen Daten"),
            ("Y", "Illustrative Demo-Gruppe: Erwachsene ohne Beschwerden - keine klinischen Daten", 40,
             (97.0, 97.5, 96.0, 0, 0, 80.5, 47.0), (2.8, 2.5, 3.3, 0, 0, 14.5, 16.0)),
            ("N", "Illustrative Demo-Gruppe: ältere Erwachsene - keine klinischen Daten", 30,
             (94.5, 95.0, 93.0, 0, 0, 68.5, 37.0), (4.3, 4.6, 5.2, 0, 0, 18.0, 15.5)),
            ("C", "Illustrative klinische Demo-Gruppen - keine klinischen Daten"),
            ("N", "Illustrative Demo-Gruppe: leichte Gedächtnisbeschwerden - keine klinischen Daten", 25,
             (92.5, 92.0, 89.5, 0, 0, 56.5, 29.5), (5.8, 6.2, 7.0, 0, 0, 19.5, 14.5)),
            ("N", "Illustrative Demo-Gruppe: simuliertes Gedächtnisdefizit - keine klinischen Daten", 20,
             (61.5, 57.5, 59.0, 0, 0, 29.0, 15.5), (15.0, 16.5, 14.5, 0, 0, 16.5, 10.0)),
        ],
        "caption": ("illustrative Demo-Gruppe: Erwachsene ohne Beschwerden",
                    "(erfundene Demonstrationswerte, keine klinischen Daten)"),
    },
    "VisualGroups.grp": {
        "cutoffs": (85, 85, 85, 70, 70, 50, 30),
        "records": [
            ("C", "Illustrative demonstration norms - not clinical data"),
            ("Y", "Illustrative demo group: adults without complaints - not clinical data", 40,
             (98.0, 97.5, 96.5, 90.0, 92.5, 85.0, 52.0), (2.4, 2.7, 3.2, 8.0, 9.5, 12.5, 15.5)),
            ("N", "Illustrative demo group: older adults - not clinical data", 30,
             (96.0, 95.0, 93.5, 84.0, 86.0, 72.0, 41.0), (3.8, 4.5, 5.1, 10.0, 11.5, 16.0, 14.5)),
            ("C", "Illustrative demonstration clinical groups - not clinical data"),
            ("N", "Illustrative demo group: mild memory complaints - not clinical data", 25,
             (93.5, 92.0, 90.5, 78.0, 80.0, 60.0, 32.0), (5.2, 6.4, 6.9, 12.5, 13.0, 18.0, 13.5)),
            ("N", "Illustrative demo group: asked to feign poor memory - not clinical data", 20,
             (63.0, 59.0, 61.5, 55.0, 57.5, 31.0, 17.0), (14.5, 16.5, 13.5, 18.0, 20.0, 15.5, 10.0)),
        ],
        "caption": ("illustrative demo adults without complaints",
                    "(made-up demonstration numbers, not clinical data)"),
    },
}


def num(x):
    return f"{x:.1f}"


def group_lines(norms):
    records = norms["records"]
    count = sum(1 for r in records if r[0] != "C")
    lines = [f"{count} " + " ".join(num(c) for c in norms["cutoffs"]) + " 1"]
    for r in records:
        if r[0] == "C":
            assert len(r[1]) <= 70, r[1]
            lines.append("C " + r[1])
        else:
            mark, name, n, means, sds = r
            assert len(name) <= 125, name
            # "G", an ignored separator, the reference mark, then the 125-character name.
            lines.append("G-" + mark + name.ljust(125) + f" {n:3d} " + " ".join(num(v) for v in means + sds))
    lines.extend(norms["caption"])
    return lines


# ---- sounds -----------------------------------------------------------------

RATE = 44100


def envelope(t, length, attack, release):
    a = min(1.0, t / attack) if attack else 1.0
    r = min(1.0, (length - t) / release) if release else 1.0
    return max(0.0, min(a, r))


def right_sound():
    """A rising two-note chime (E5 then A5) with soft bell-like overtones."""
    length = 0.32
    notes = [(0.0, 659.25), (0.10, 880.0)]
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        v = 0.0
        for start, f in notes:
            if t >= start:
                u = t - start
                decay = math.exp(-u * 9.0)
                v += decay * (math.sin(2 * math.pi * f * u) + 0.25 * math.sin(4 * math.pi * f * u)
                              + 0.08 * math.sin(6 * math.pi * f * u)) * min(1.0, u / 0.004)
        out.append(0.42 * v * envelope(t, length, 0.004, 0.03))
    return out


def wrong_sound():
    """A low, soft buzz: two detuned tones falling a little in pitch."""
    length = 0.30
    out = []
    phase1 = phase2 = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        f = 190.0 - 50.0 * t / length
        phase1 += 2 * math.pi * f / RATE
        phase2 += 2 * math.pi * (f * 1.03) / RATE
        v = 0.0
        for k, amp in ((1, 1.0), (3, 0.28), (5, 0.1)):
            v += amp * (math.sin(k * phase1) + math.sin(k * phase2)) / 2
        out.append(0.45 * v * envelope(t, length, 0.02, 0.08))
    return out


def write_wav(name, samples):
    path = os.path.join(OUT, "Sound", name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


# ---- all --------------------------------------------------------------------

def main():
    os.makedirs(os.path.join(OUT, "Sound"), exist_ok=True)
    wls = []
    for vid, name, lst, names, groups in VERSIONS:
        wls += [str(vid), name, lst, names, groups]
    write_text("wls.dat", wls)

    write_text("EnglishA.lst", list_lines(ENGLISH_ITEMS, ENGLISH_SIDES, ENGLISH_TEXTS))
    write_text("DeutschA.lst", list_lines(GERMAN_ITEMS, GERMAN_SIDES, GERMAN_TEXTS))
    write_text("VisualA.lst", list_lines(picture_items(), VISUAL_SIDES, VISUAL_TEXTS))

    for file, names in NAMES.items():
        write_text(file, [str(len(names))] + names)
    for file, norms in GROUPS.items():
        write_text(file, group_lines(norms))

    write_wav("Right.wav", right_sound())
    write_wav("Wrong.wav", wrong_sound())
    print("content written to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
