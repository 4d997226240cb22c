#pragma once

// The four levels of the hierarchy, as the views and commands name them.
enum class Level { District, Office, Street, House };
