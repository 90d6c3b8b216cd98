export let a = ({});
