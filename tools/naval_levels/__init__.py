"""The naval levels' prefabs, HUD and scenes; tools/gen_naval_levels.py writes them."""
