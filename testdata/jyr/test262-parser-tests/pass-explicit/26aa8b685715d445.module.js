export const a = ({});
