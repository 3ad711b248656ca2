# Physics layer overhead: the same scene (1000 dynamic bodies, 1000 raycasts per step) run
# through our layer and written directly against Bullet, in one process.
ridge_bench(physics_bench SOURCES physics_bench.cpp DEPS ridge::physics PkgConfig::BULLET)
