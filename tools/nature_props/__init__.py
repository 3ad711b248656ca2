"""Nature and shore props: trees, rocks, plants, logs, a jetty; and the scene that shows them."""
