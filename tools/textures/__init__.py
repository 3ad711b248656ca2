"""Tileable material textures drawn from parameters (see tools/gen_textures.py)."""
