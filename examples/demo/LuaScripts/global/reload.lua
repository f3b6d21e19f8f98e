-- The scripts' own module loader, used by the host for every module it asks for.
function require_ex(name)
  return require(name)
end
