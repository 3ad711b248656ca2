"""The shop's item models, family by family; tools/gen_item_models.py writes them."""
