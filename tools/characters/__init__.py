"""The game's characters, built from parameters; tools/gen_characters.py writes them."""
