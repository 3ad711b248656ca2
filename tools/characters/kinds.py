"""The characters: each kind's look (proportions, skin, hair, clothes and their colours) and the
pieces it wears. Colours are linear RGB."""

from characters import body, clothes, heads
from characters.body import Look

# ---------------------------------------------------------------- palette

SKIN_LIGHT = (0.8, 0.52, 0.37)
SKIN_WARM = (0.66, 0.4, 0.26)
SKIN_TAN = (0.5, 0.29, 0.17)
SKIN_DARK = (0.2, 0.1, 0.055)

HAIR_BROWN = (0.12, 0.06, 0.025)
HAIR_BLACK = (0.025, 0.02, 0.018)
HAIR_RED = (0.38, 0.1, 0.03)
HAIR_WHITE = (0.75, 0.74, 0.72)
HAIR_BLOND = (0.6, 0.42, 0.16)

LEATHER = (0.16, 0.075, 0.03)
LEATHER_DARK = (0.05, 0.028, 0.016)
LEATHER_TAN = (0.4, 0.22, 0.1)
STEEL = (0.55, 0.57, 0.6)
DARK_STEEL = (0.25, 0.26, 0.29)
BRASS = (0.62, 0.42, 0.13)
GOLD = (0.95, 0.64, 0.16)
LINEN = (0.78, 0.74, 0.62)

EYES_BROWN = (0.16, 0.07, 0.025)
EYES_BLUE = (0.1, 0.25, 0.55)
EYES_GREEN = (0.12, 0.3, 0.1)


def _dress(b, look):
    body.build(b, look)
    heads.face(b, look, glow_eyes=look.eye_white[0] < 0.5)
    heads.hair(b, look)
    heads.beard(b, look)


# ---------------------------------------------------------------- heroes


def hero_modular(b):
    """The modular hero: a blue tunic with a light hem, a red cloak, belt and tall boots."""
    blue = (0.05, 0.14, 0.42)
    look = Look(skin=SKIN_LIGHT, shirt=blue, trousers=(0.16, 0.12, 0.08), boots=LEATHER,
                boot_top=0.36, hair=HAIR_BROWN, iris=EYES_BLUE)
    _dress(b, look)
    clothes.skirt(b, look, blue, bottom=0.66, flare=0.06, hem=(0.7, 0.6, 0.3))
    clothes.belt(b, look, LEATHER, BRASS)
    clothes.cuffs(b, look, LEATHER_TAN)
    clothes.boot_tops(b, look, LEATHER)
    clothes.cloak(b, look, (0.45, 0.035, 0.03), (0.2, 0.02, 0.02), bottom=0.62, clasp=GOLD)


def ranger(b):
    """The ranger: a green hood and cloak over a leather jerkin, a quiver on the back."""
    green = (0.05, 0.2, 0.06)
    look = Look(skin=SKIN_WARM, shirt=LEATHER_TAN, sleeve=(0.09, 0.2, 0.07),
                trousers=(0.12, 0.1, 0.06), boots=LEATHER, boot_top=0.4, hair=HAIR_RED,
                hair_style="bald", iris=EYES_GREEN, girth=0.95)
    _dress(b, look)
    heads.hood(b, look, green, (0.1, 0.3, 0.08))
    clothes.skirt(b, look, LEATHER_TAN, bottom=0.7, flare=0.05, hem=LEATHER)
    clothes.belt(b, look, LEATHER, BRASS)
    clothes.cuffs(b, look, LEATHER, y=0.99, grow=0.018)
    clothes.boot_tops(b, look, LEATHER)
    clothes.cloak(b, look, green, (0.03, 0.1, 0.03), bottom=0.55)
    clothes.quiver(b, look, LEATHER, (0.8, 0.75, 0.7))


def warden(b):
    """The warden: broad, bearded, in a steel breastplate and shoulder plates over a red
    tunic, a dark blue cloak."""
    red = (0.34, 0.05, 0.03)
    look = Look(skin=SKIN_TAN, shirt=red, sleeve=red, trousers=(0.06, 0.05, 0.05),
                boots=LEATHER_DARK, boot_top=0.38, hair=HAIR_BLACK, beard="full",
                iris=EYES_BROWN, girth=1.08, limbs=1.08)
    _dress(b, look)
    clothes.skirt(b, look, red, bottom=0.62, flare=0.08, hem=GOLD)
    clothes.cuirass(b, look, STEEL)
    clothes.pauldrons(b, look, STEEL)
    clothes.belt(b, look, LEATHER_DARK, STEEL)
    clothes.cuffs(b, look, STEEL, y=0.985, grow=0.02)
    clothes.boot_tops(b, look, LEATHER_DARK)
    clothes.cloak(b, look, (0.02, 0.04, 0.16), (0.3, 0.25, 0.12), bottom=0.5, clasp=GOLD)


# ---------------------------------------------------------------- enemies


def guard(b):
    """A guard: kettle helmet, breastplate and shoulder plates, grey mail sleeves, a red
    tabard skirt with a yellow hem."""
    red = (0.5, 0.04, 0.03)
    look = Look(skin=SKIN_LIGHT, shirt=red, sleeve=(0.3, 0.31, 0.33), sleeves="wrist",
                trousers=(0.1, 0.08, 0.07), boots=LEATHER_DARK, boot_top=0.34,
                hair=HAIR_BROWN, hair_style="bald", beard="moustache", iris=EYES_BROWN,
                girth=1.1, limbs=1.1)
    _dress(b, look)
    heads.helmet(b, look, STEEL)
    clothes.skirt(b, look, red, bottom=0.6, flare=0.07, hem=(0.75, 0.55, 0.05))
    clothes.cuirass(b, look, STEEL, bottom=1.02)
    clothes.pauldrons(b, look, STEEL)
    clothes.belt(b, look, LEATHER_DARK, BRASS)
    clothes.boot_tops(b, look, LEATHER_DARK)


def archer(b):
    """An archer: slight, a dark red hood and cowl, a tan leather jerkin, a quiver."""
    hood = (0.28, 0.04, 0.05)
    look = Look(skin=SKIN_WARM, shirt=LEATHER_TAN, sleeve=(0.22, 0.16, 0.08),
                trousers=(0.18, 0.14, 0.08), boots=LEATHER, boot_top=0.3, hair=HAIR_BLOND,
                hair_style="bald", iris=EYES_BLUE, girth=0.92, limbs=0.93)
    _dress(b, look)
    heads.hood(b, look, hood, (0.12, 0.02, 0.02))
    clothes.skirt(b, look, (0.22, 0.16, 0.08), bottom=0.72, flare=0.05, hem=hood)
    clothes.belt(b, look, LEATHER_DARK, BRASS)
    clothes.cuffs(b, look, LEATHER_DARK, y=0.99, grow=0.02)
    clothes.quiver(b, look, LEATHER_DARK, (0.6, 0.05, 0.04))


def king(b):
    """The king: stout, a purple robe to the ankles trimmed with ermine, a fur mantle, a gold
    crown with gems, a long white beard."""
    purple = (0.16, 0.02, 0.22)
    look = Look(skin=SKIN_LIGHT, shirt=purple, sleeve=(0.45, 0.04, 0.05), trousers=purple,
                boots=(0.4, 0.05, 0.05), boot_top=0.1, hair=HAIR_WHITE, hair_style="long",
                beard="long", iris=EYES_BLUE, girth=1.18, belly=0.07, head=1.04)
    _dress(b, look)
    clothes.robe(b, look, purple, (0.9, 0.88, 0.84))
    clothes.mantle(b, look, (0.9, 0.88, 0.84), spots=True)
    clothes.belt(b, look, GOLD, GOLD, y=1.02)
    clothes.cuffs(b, look, GOLD, y=0.98, grow=0.02)
    heads.crown(b, look, GOLD, [(0.7, 0.02, 0.03), (0.03, 0.12, 0.6), (0.03, 0.45, 0.1)])


def mummy(b):
    """A mummy: gaunt, wrapped head to foot in yellowed strips, loose ends hanging, eyes that
    glow."""
    cloth = (0.55, 0.47, 0.3)
    under = tuple(v * 0.62 for v in cloth)  # the shadowed layers between the bands
    look = Look(skin=under, shirt=under, trousers=under, boots=under, wraps=under,
                hair=under, hair_style="bald", brows=(0.2, 0.16, 0.1), iris=(1.0, 0.75, 0.1),
                eye_white=(0.05, 0.03, 0.02), girth=0.86, limbs=0.88)
    _dress(b, look)
    clothes.wraps(b, look, cloth)


# ---------------------------------------------------------------- crew


def crew_a(b):
    """A deckhand: red bandana, striped shirt with short sleeves, a sash, a black beard."""
    look = Look(skin=SKIN_DARK, shirt=(0.85, 0.84, 0.8), shirt_stripes=(0.03, 0.06, 0.3),
                sleeves="short", trousers=(0.05, 0.08, 0.2), boots=LEATHER_DARK, boot_top=0.22,
                hair=HAIR_BLACK, beard="full", iris=EYES_BROWN, girth=1.04)
    _dress(b, look)
    heads.bandana(b, look, (0.6, 0.03, 0.03))
    clothes.belt(b, look, (0.55, 0.03, 0.03), BRASS, y=0.99, height=0.08, sash=True)
    clothes.boot_tops(b, look, LEATHER_DARK)


def crew_b(b):
    """A mate: a black tricorn with gold trim, a long blue coat with tails and white cuffs,
    a moustache and a tail of hair."""
    coat = (0.03, 0.06, 0.24)
    look = Look(skin=SKIN_LIGHT, shirt=coat, trousers=(0.7, 0.66, 0.55), boots=LEATHER_DARK,
                boot_top=0.42, hair=HAIR_BROWN, hair_style="tail", beard="moustache",
                iris=EYES_BLUE)
    _dress(b, look)
    heads.tricorn(b, look, (0.02, 0.02, 0.025), GOLD)
    clothes.skirt(b, look, coat, bottom=0.5, flare=0.09, hem=GOLD, split=True)
    clothes.belt(b, look, LEATHER_DARK, GOLD)
    clothes.cuffs(b, look, LINEN, grow=0.02)
    clothes.collar(b, look, LINEN)
    clothes.boot_tops(b, look, LEATHER_DARK)


def crew_c(b):
    """A gunner: stout, bald with a goatee and a gold earring, a green vest over bare arms, a
    yellow sash, canvas trousers."""
    look = Look(skin=SKIN_WARM, shirt=(0.06, 0.22, 0.08), sleeves="none",
                trousers=(0.5, 0.45, 0.32), boots=LEATHER, boot_top=0.2, hair=HAIR_BROWN,
                hair_style="bald", beard="goatee", iris=EYES_BROWN, girth=1.16, belly=0.05,
                limbs=1.1)
    _dress(b, look)
    clothes.belt(b, look, (0.75, 0.5, 0.04), BRASS, y=0.99, height=0.08, sash=True)
    clothes.boot_tops(b, look, LEATHER)
    ear = (body.head_radii(look)[0] * 0.97, body.HEAD_CENTRE[1] - 0.028,
           body.HEAD_CENTRE[2] - 0.005)
    b.ellipsoid(ear, (0.004, 0.012, 0.012), GOLD, heads.HEAD, seg=8, rings=5, material="metal")


KINDS = [("hero_modular", hero_modular), ("ranger", ranger), ("warden", warden),
         ("guard", guard), ("archer", archer), ("king", king), ("mummy", mummy),
         ("crew_a", crew_a), ("crew_b", crew_b), ("crew_c", crew_c)]
