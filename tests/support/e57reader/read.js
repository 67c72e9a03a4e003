// node --experimental-wasm-modules read.js XYZ|XML FILE
import { readFileSync } from "node:fs";
import { convertE57 } from "web-e57";

const [format, file] = process.argv.slice(2);
process.stdout.write(convertE57(readFileSync(file), format));
